#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlistEntries.h"
#include "receiver/receiver_plist.h"

namespace {

const char kTextList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict>"
    "<key>zeta</key><string>VENTA_Room</string>"
    "<key>alpha</key><integer>110</integer>"
    "<key>rate</key><real>0.5</real>"
    "<key>isScreenMirroringSession</key><true/>"
    "<key>ekey</key><data>AAECAw==</data>"
    "<key>streams</key><array><dict><key>type</key><integer>96</integer></dict></array>"
    "</dict></plist>";

class PlistBinding : public testing::Test {
protected:
    void TearDown() override {
        receiver_plist_unbind();
        receiver_plist_set_library_file(nullptr);
    }
};

TEST_F(PlistBinding, TextListSurvivesBinaryRoundTripWithKeysTypesAndOrder) {
    ASSERT_EQ(receiver_plist_init(), 1);
    EXPECT_EQ(receiver_plist_init(), 1);
    const receiver_plist_binding* plist = receiver_plist();
    ASSERT_NE(plist, nullptr);

    plist_t text_root = nullptr;
    plist->plist_from_xml(kTextList, sizeof kTextList - 1, &text_root);
    ASSERT_NE(text_root, nullptr);
    char* binary = nullptr;
    uint32_t binary_length = 0;
    plist->plist_to_bin(text_root, &binary, &binary_length);
    plist->plist_free(text_root);
    ASSERT_GT(binary_length, 8u);
    EXPECT_EQ(std::string(binary, 6), "bplist");

    plist_t root = nullptr;
    plist->plist_from_bin(binary, binary_length, &root);
    std::free(binary);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(plist->plist_dict_get_size(root), 6u);

    std::vector<std::string> keys;
    std::vector<int> types;
    for (const receiver_test::PlistEntry& entry : receiver_test::PlistEntries(root)) {
        keys.push_back(entry.key);
        types.push_back(entry.type);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "rate", "isScreenMirroringSession", "ekey", "streams"}));
    EXPECT_EQ(types, (std::vector<int>{RECEIVER_PLIST_STRING, RECEIVER_PLIST_UINT, RECEIVER_PLIST_REAL,
                                       RECEIVER_PLIST_BOOLEAN, RECEIVER_PLIST_DATA, RECEIVER_PLIST_ARRAY}));

    char* name = nullptr;
    plist->plist_get_string_val(plist->plist_dict_get_item(root, "zeta"), &name);
    EXPECT_STREQ(name, "VENTA_Room");
    plist->plist_free_string_val(name);
    uint64_t number = 0;
    plist->plist_get_uint_val(plist->plist_dict_get_item(root, "alpha"), &number);
    EXPECT_EQ(number, 110u);
    double rate = 0;
    plist->plist_get_real_val(plist->plist_dict_get_item(root, "rate"), &rate);
    EXPECT_EQ(rate, 0.5);
    uint8_t flag = 0;
    plist->plist_get_bool_val(plist->plist_dict_get_item(root, "isScreenMirroringSession"), &flag);
    EXPECT_EQ(flag, 1);
    char* data = nullptr;
    uint64_t data_length = 0;
    plist->plist_get_data_val(plist->plist_dict_get_item(root, "ekey"), &data, &data_length);
    ASSERT_EQ(data_length, 4u);
    EXPECT_EQ(std::string(data, 4), std::string("\0\1\2\3", 4));
    plist->plist_free_string_val(data);
    plist_t streams = plist->plist_dict_get_item(root, "streams");
    ASSERT_EQ(plist->plist_array_get_size(streams), 1u);
    plist->plist_get_uint_val(plist->plist_dict_get_item(plist->plist_array_get_item(streams, 0), "type"), &number);
    EXPECT_EQ(number, 96u);
    EXPECT_EQ(plist->plist_dict_get_item(root, "missing"), nullptr);

    char* xml = nullptr;
    uint32_t xml_length = 0;
    plist->plist_to_xml(root, &xml, &xml_length);
    EXPECT_NE(std::string(xml, xml_length).find("<key>zeta</key>"), std::string::npos);
    plist->plist_free_string_val(xml);
    plist->plist_free(root);

    plist_t fresh = plist->plist_new_dict();
    EXPECT_EQ(plist->plist_dict_get_size(fresh), 0u);
    plist->plist_free(fresh);
}

TEST_F(PlistBinding, MissingLibraryOrEntryPointLeavesItUnbound) {
    for (const char* file : {"libplist-missing.so.3", "libc.so.6"}) {
        receiver_plist_set_library_file(file);
        EXPECT_EQ(receiver_plist_init(), 0) << file;
        EXPECT_EQ(receiver_plist(), nullptr);
    }
}

}  // namespace
