#pragma once
// Failures of the board's handlers never leave the handler: the teacher sees the failure's own text in the
// program's message box, and the event loop goes on.

#include <QString>

#include <functional>

class QWidget;

namespace board {

// Shows the text as an error message over the owner.
void ShowBoardError(QWidget* owner, const QString& text);

// Runs the work of one event handler; an exception it raises is shown with ShowBoardError.
void RunGuarded(QWidget* owner, const std::function<void()>& work);

}  // namespace board
