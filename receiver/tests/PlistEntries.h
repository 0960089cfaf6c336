#pragma once
// A dictionary's entries through the property-list binding, in the order the list keeps them.
#include <string>
#include <vector>

#include "receiver/receiver_plist.h"

namespace receiver_test {

struct PlistEntry {
    std::string key;
    int type;  // RECEIVER_PLIST_*
};

// The binding must be bound.
std::vector<PlistEntry> PlistEntries(plist_t dict);

}  // namespace receiver_test
