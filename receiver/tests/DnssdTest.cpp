#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "receiver/dnssd.h"

namespace {

const char kHardwareAddress[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

class DnssdLibrary : public testing::Test {
protected:
    void TearDown() override { dnssd_set_library_file(nullptr); }
};

TEST_F(DnssdLibrary, MissingLibraryStillMakesTheProcessKeyPair) {
    dnssd_set_library_file("libdns_sd-missing.so.1");
    unsigned char before[32];
    unsigned char private_key[64];
    dnssd_get_process_keys(before, private_key);
    int error = -1;
    EXPECT_EQ(dnssd_service_new(&error), nullptr);
    EXPECT_EQ(error, DNSSD_ERROR_LIBNOTFOUND);
    unsigned char after[32];
    dnssd_get_process_keys(after, private_key);
    EXPECT_NE(std::memcmp(before, after, 32), 0);
    EXPECT_NE(std::memcmp(after, std::string(32, '\0').data(), 32), 0);
    EXPECT_EQ(dnssd_service_new(nullptr), nullptr);
}

TEST_F(DnssdLibrary, StandInWithoutAnEntryPointGivesError4) {
    dnssd_set_library_file(DNSSD_PARTIAL_LIBRARY);
    int error = -1;
    EXPECT_EQ(dnssd_service_new(&error), nullptr);
    EXPECT_EQ(error, DNSSD_ERROR_PROCNOTFOUND);
}

TEST_F(DnssdLibrary, RefusedRegistrationAndNamesThatDoNotFit) {
    dnssd_set_library_file(DNSSD_FAILING_LIBRARY);
    int error = -1;
    dnssd_t* dnssd = dnssd_service_new(&error);
    ASSERT_NE(dnssd, nullptr);
    EXPECT_EQ(error, DNSSD_ERROR_NONE);
    EXPECT_EQ(dnssd_service_register_raop(dnssd, "VENTA_Room", 5000, kHardwareAddress, 6, nullptr), -3);
    EXPECT_EQ(dnssd_service_register_raop(dnssd, std::string(243, 'n').c_str(), 5000, kHardwareAddress, 6, nullptr),
              -2);
    const std::string long_address(128, 'a');
    EXPECT_EQ(dnssd_service_register_raop(dnssd, "VENTA_Room", 5000, long_address.data(), 128, nullptr), -1);
    dnssd_service_unregister_raop(dnssd);
    dnssd_service_unregister_airplay(dnssd);
    dnssd_service_destroy(dnssd);
}

}  // namespace
