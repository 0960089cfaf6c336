// The receiver's service name, the LAN adapter look-ups and the projection code, over made-up machines.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "NetTestTree.h"
#include "streamfront/LanAdapter.h"
#include "streamfront/MakeProjectionCode.h"
#include "streamfront/PinyinTable.h"
#include "streamfront/ServiceName.h"

namespace streamfront {
namespace {

using suite_test::NetTestTree;
using suite_test::TestAdapter;

TEST(ServiceName, KeepsLettersDigitsAndUnderscoreTurnsHanIntoInitialsAndCutsAt15Bytes) {
    struct Case {
        const char* name;
        const char* service;
    };
    const Case cases[] = {
        {"Orvel", "VENTA_Orvel"},
        {"三年 2班 Room", "VENTA_sn2bRoom"},
        {"a-b.c!d?e", "VENTA_abcde"},
        {"Room_12345", "VENTA_Room_1234"},
        {"abcdefgh", "VENTA_abcdefgh"},
        {"abcdefghi", "VENTA_abcdefghi"},
        {"中国北京上海天安门路", "VENTA_zgbjshtam"},
        {"日本語 Привет 😀", "VENTA_rby"},
        {"", "VENTA_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceNameFor(c.name), c.service) << c.name;
        EXPECT_LE(ServiceNameFor(c.name).size(), 15u);
    }
    EXPECT_EQ(ServiceNameFor("Orvel").size(), 11u);
}

TEST(PinyinTable, KnownInitialsAndOnlyPinyinInitialLetters) {
    const struct {
        char16_t character;
        char initial;
    } known[] = {{u'中', 'z'}, {u'国', 'g'}, {u'北', 'b'}, {u'京', 'j'}, {u'上', 's'},
                 {u'海', 'h'}, {u'天', 't'}, {u'安', 'a'}, {u'门', 'm'}, {u'路', 'l'}};
    for (const auto& entry : known)
        EXPECT_EQ(kPinyinInitials[entry.character - kPinyinFirst], entry.initial);
    std::set<char> letters;
    for (std::size_t index = 0; index < kPinyinCount; ++index)
        letters.insert(kPinyinInitials[index]);
    EXPECT_EQ(letters, (std::set<char>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'j', 'k', 'l', 'm',
                                       'n', 'o', 'p', 'q', 'r', 's', 't', 'w', 'x', 'y', 'z'}));
}

// A bridge with a gateway but no device, an unplugged PCI card, then the PCI card with a gateway and a
// wireless USB stick with one: the PCI card is the LAN adapter.
void AddClassroomAdapters(NetTestTree& tree) {
    tree.Add({.name = "lo", .index = 1, .arp_type = 772, .addresses = {"127.0.0.1"}});
    tree.Add({.name = "br0", .index = 2, .hardware_address = "02:00:00:00:00:01", .addresses = {"172.17.0.1"},
              .gateways = {"172.17.0.254"}});
    tree.Add({.name = "enp1s0", .index = 3, .hardware_address = "00:aa:00:00:00:03", .bus = "pci"});
    tree.Add({.name = "enp2s0", .index = 4, .hardware_address = "00:aa:00:00:00:04", .bus = "pci",
              .addresses = {"192.168.1.23"}, .gateways = {"192.168.1.1"}});
    tree.Add({.name = "wlx0", .index = 5, .hardware_address = "00:aa:00:00:00:05", .bus = "usb",
              .wireless = true, .addresses = {"10.1.2.3"}, .gateways = {"10.1.0.1"}});
}

TEST(LanAdapter, ThePhysicalAdapterWithAGatewayIsChosen) {
    NetTestTree tree;
    AddClassroomAdapters(tree);
    EXPECT_EQ(FindLanAdapterIp(tree.Sources()), "192.168.1.23");
    // The hardware address needs no gateway or device: the bridge comes first.
    std::array<std::uint8_t, 8> buffer{};
    GetAdapterMac(buffer, tree.Sources());
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{0x02, 0, 0, 0, 0, 0x01, 0, 0}));
}

TEST(LanAdapter, AdaptersWithoutGatewayOrDeviceNeverQualify) {
    NetTestTree tree;
    tree.Add({.name = "br0", .index = 2, .addresses = {"172.17.0.1"}, .gateways = {"172.17.0.254"}});
    tree.Add({.name = "enp1s0", .index = 3, .bus = "pci", .addresses = {"192.168.5.5"}});
    tree.Add({.name = "tun0", .index = 4, .arp_type = 65534, .bus = "pci", .addresses = {"10.8.0.2"},
              .gateways = {"10.8.0.1"}});
    EXPECT_EQ(FindLanAdapterIp(tree.Sources()), "");
    EXPECT_EQ(ProjectionCodeAddress(MakeProjectionCode(1000, tree.Sources())), 0xFFFFFFFFu);
    EXPECT_EQ(MakeProjectionCode(1000, tree.Sources()).size(), 9);
}

TEST(LanAdapter, AnUnreadableListFailsTheCodeAndLeavesTheHardwareAddress) {
    NetTestTree tree;
    AddClassroomAdapters(tree);
    tree.BreakAddresses();
    try {
        MakeProjectionCode(1000, tree.Sources());
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "GetAdaptersInfo FAIL!");
    }
    std::array<std::uint8_t, 8> buffer{1, 2, 3, 4, 5, 6, 7, 8};
    GetAdapterMac(buffer, tree.Sources());
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ProjectionCode, CodesCarryTheAddressBackInTheirForm) {
    struct Case {
        const char* address;
        int length;
        std::uint32_t carried;
        bool decimal;
    };
    const Case cases[] = {{"192.168.1.23", 6, 0x0117, true},
                          {"192.168.255.255", 6, 0xFFFF, true},
                          {"10.1.2.3", 9, 0x0A010203, false},
                          {"192.168.0", 6, 0xFFFF, true},  // invalid: the all-ones address
                          {"", 9, 0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        for (std::time_t now = 1700000000; now < 1700000040; ++now) {
            const QString code = ProjectionCodeFor(QString::fromLatin1(c.address), now);
            ASSERT_EQ(code.size(), c.length) << c.address;
            bool ok = false;
            if (c.decimal)
                code.toUInt(&ok, 10);
            else
                ok = code == code.toUpper() && (code.toULongLong(&ok, 16), ok);
            EXPECT_TRUE(ok) << code.toStdString();
            EXPECT_EQ(ProjectionCodeAddress(code), c.carried) << code.toStdString();
        }
    }
}

TEST(ProjectionCode, TwoCodesInOneSecondShareTheMaskAndSecondsVaryIt) {
    std::set<QChar> masks;
    for (std::time_t now = 1700000000; now < 1700000100; ++now) {
        const QString first = ProjectionCodeFor(QStringLiteral("10.1.2.3"), now);
        EXPECT_EQ(ProjectionCodeFor(QStringLiteral("10.1.2.3"), now), first);
        masks.insert(first.front());
    }
    EXPECT_GT(masks.size(), 4u);
}

TEST(ProjectionCode, MalformedCodesCarryNothing) {
    for (const char* code : {"", "12345", "1234567", "A12345", "G00000000", "0FFFFFFFG", "1-2345"})
        EXPECT_FALSE(ProjectionCodeAddress(QString::fromLatin1(code))) << code;
}

}  // namespace
}  // namespace streamfront
