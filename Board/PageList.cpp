#include "Board/PageList.h"

#include <algorithm>

namespace board {

TPageList Pages;

PageIndexError::PageIndexError() : std::out_of_range("指定的批注或黑板不存在") {}

TPage& TPageList::At(int index) {
    if (!Contains(index)) {
        throw PageIndexError();
    }
    return *pages_[static_cast<size_t>(index)];
}

const TPage& TPageList::At(int index) const {
    if (!Contains(index)) {
        throw PageIndexError();
    }
    return *pages_[static_cast<size_t>(index)];
}

TPage* TPageList::Find(int index) {
    return Contains(index) ? pages_[static_cast<size_t>(index)].get() : nullptr;
}

TPage* TPageList::FindPage(const TPage* page) {
    const auto found =
        std::find_if(pages_.begin(), pages_.end(), [page](const auto& entry) { return entry.get() == page; });
    return found != pages_.end() ? found->get() : nullptr;
}

TPage* TPageList::Last() {
    return pages_.empty() ? nullptr : pages_.back().get();
}

int TPageList::Append(std::unique_ptr<TPage> page) {
    if (!page) {
        throw std::invalid_argument("a null page cannot join the page list");
    }
    pages_.push_back(std::move(page));
    return Count() - 1;
}

void TPageList::Clear() {
    pages_.clear();
}

bool TPageList::AnyHasOperations() const {
    return std::any_of(pages_.begin(), pages_.end(), [](const auto& page) { return page->HasOperations(); });
}

}  // namespace board
