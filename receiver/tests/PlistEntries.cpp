#include "PlistEntries.h"

#include <cstdlib>

namespace receiver_test {

std::vector<PlistEntry> PlistEntries(plist_t dict) {
    const receiver_plist_binding* plist = receiver_plist();
    std::vector<PlistEntry> entries;
    plist_dict_iter iterator = nullptr;
    plist->plist_dict_new_iter(dict, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist->plist_dict_next_item(dict, iterator, &key, &value);
        if (key == nullptr) {
            break;
        }
        entries.push_back({key, plist->plist_get_node_type(value)});
        plist->plist_free_string_val(key);
    }
    std::free(iterator);
    return entries;
}

}  // namespace receiver_test
