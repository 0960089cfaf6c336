#pragma once
// The board operations only the shell has: throwing all pages away when a lesson ends and rendering the
// last page for the comparison window. Main thread.

#include <QString>

namespace shell {

// Frees every page and empties the board's temporary folder (the folder stays). An open board gets a new
// blank page with its defaults at once, so it never paints or reuses a freed page.
void ClearAllPages();
// Renders the last page at the board's size into file_name; false (nothing written) without a page or
// board. RenderPageToFile's errors pass through.
bool SaveLastPage(const QString& file_name);

}  // namespace shell
