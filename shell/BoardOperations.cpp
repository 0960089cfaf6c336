#include "shell/BoardOperations.h"

#include "Board/BoardForm.h"
#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "Board/PageSaver.h"
#include "shell/Global.h"
#include "shell/Utils.h"

namespace shell {

void ClearAllPages() {
    board::Pages.Clear();
    if (!board::BoardTempDir.isEmpty()) {
        DeleteDir(board::BoardTempDir);
    }
    if (BoardForm != nullptr) {
        BoardForm->PageIndex = -1;
        if (BoardForm->isVisible()) {
            BoardForm->NewPage();
        }
    }
}

bool SaveLastPage(const QString& file_name) {
    const board::TPage* last = board::Pages.Last();
    if (last == nullptr || BoardForm == nullptr) {
        return false;
    }
    return board::RenderPageToFile(*last, file_name, BoardForm->width(), BoardForm->height());
}

}  // namespace shell
