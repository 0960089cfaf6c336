#pragma once
// The program's one list of board pages, shared by all its boards. The list owns the pages. A board keeps
// only the index of the page it shows and looks the page up through this list at every use, so emptying
// the list (the shell does so at a lesson's end) can never leave a board holding a freed page: its index
// simply stops being valid.

#include <memory>
#include <stdexcept>
#include <vector>

#include "Board/Page.h"

namespace board {

// Raised for an index outside the list; the text is the board's message for a missing page.
class PageIndexError : public std::out_of_range {
  public:
    PageIndexError();
};

class TPageList {
  public:
    int Count() const { return static_cast<int>(pages_.size()); }
    bool IsEmpty() const { return pages_.empty(); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }

    // The page at an index; raises PageIndexError outside 0..Count()-1.
    TPage& At(int index);
    const TPage& At(int index) const;
    // The page at an index, or null outside the list.
    TPage* Find(int index);
    // The page itself when it is still in the list, else null.
    TPage* FindPage(const TPage* page);
    // The last page, or null while the list is empty.
    TPage* Last();

    // Pages are only appended at the end; returns the new page's index.
    int Append(std::unique_ptr<TPage> page);
    // Releases every page.
    void Clear();

    // True when some page carries at least one operation.
    bool AnyHasOperations() const;

  private:
    std::vector<std::unique_ptr<TPage>> pages_;
};

// The program-wide list of pages.
extern TPageList Pages;

}  // namespace board
