// The two message schemas as peers see them on the wire: names, numbers, required fields and encodings.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Screen/Projection.pb.h"
#include "Screen/Team.pb.h"
#include "TeamTestClient.h"

namespace screen {
namespace {

using test::ToHex;

using EnumTable = std::vector<std::pair<std::string, int>>;

// The enum's values in declaration order as name and number.
EnumTable ValuesOf(const google::protobuf::EnumDescriptor* descriptor) {
    EnumTable values;
    for (int i = 0; i < descriptor->value_count(); ++i) {
        values.emplace_back(descriptor->value(i)->name(), descriptor->value(i)->number());
    }
    return values;
}

TEST(TeamSchema, EnumNumbersAndSpellingsMatchThePeers) {
    EXPECT_EQ(ValuesOf(qor3::Cmd_descriptor()), (EnumTable{
                                                    {"HEART_BEAT", 100000},
                                                    {"EXCEPTION", 101000},
                                                    {"SUCCESS", 101001},
                                                    {"TEAM_LOGIN", 701001},
                                                    {"TEAM_LOGOUT", 701003},
                                                    {"PUSH_TEAM_SCREEN", 702001},
                                                    {"PUSH_TEAM_SCREEN_STATUS", 703001},
                                                    {"GET_TEAM_SCREEN_STATUS", 703002},
                                                }));
    EXPECT_EQ(ValuesOf(qor3::ExceptionType_descriptor()), (EnumTable{
                                                              {"UNKNOW", 90000},
                                                              {"SYSTEM", 90001},
                                                              {"DB", 90002},
                                                              {"PARAM", 90003},
                                                              {"NEED_LOGIN", 90004},
                                                              {"NO_PERMISSION", 90005},
                                                              {"UNKNOW_SERVLET", 90006},
                                                          }));
    EXPECT_EQ(ValuesOf(projection::Cmd_descriptor()), (EnumTable{
                                                          {"HEART_BEAT", 100000},
                                                          {"EXCEPTION", 101000},
                                                          {"LOGIN", 801001},
                                                          {"LOGIN_RES", 801002},
                                                          {"RTSP_OPEN", 801003},
                                                          {"RTSP_SUCC", 801005},
                                                          {"RTSP_CLOSE", 801007},
                                                      }));
}

TEST(TeamSchema, MessagesSitInTheirPackagesWithTheirFieldNumbers) {
    EXPECT_EQ(qor3::TeamLoginReq::descriptor()->full_name(), "qor3.TeamLoginReq");
    EXPECT_EQ(projection::LoginReq::descriptor()->full_name(), "projection.LoginReq");
    EXPECT_EQ(qor3::TeamLoginReq::descriptor()->file()->syntax(),
              google::protobuf::FileDescriptor::SYNTAX_PROTO2);

    const google::protobuf::Descriptor* login = qor3::TeamLoginReq::descriptor();
    EXPECT_EQ(login->FindFieldByName("num")->number(), 1);
    EXPECT_EQ(login->FindFieldByName("W")->number(), 2);
    EXPECT_EQ(login->FindFieldByName("H")->number(), 3);
    EXPECT_TRUE(login->FindFieldByName("H")->is_required());

    const google::protobuf::Descriptor* status = qor3::TeamScreenStatusPb::descriptor();
    EXPECT_FALSE(status->FindFieldByName("ids")->is_packed());
    EXPECT_EQ(status->FindFieldByName("teams")->message_type(), qor3::TeamPb::descriptor());
    EXPECT_EQ(qor3::STCException::descriptor()->FindFieldByName("type")->enum_type(),
              qor3::ExceptionType_descriptor());
}

TEST(TeamSchema, LoginReqWithoutNicknameIsCompleteButPhoneAndKeyAreRequired) {
    projection::LoginReq login;
    login.set_phone("13800000000");
    login.set_key("1234");
    EXPECT_TRUE(login.IsInitialized());
    login.clear_key();
    EXPECT_FALSE(login.IsInitialized());
    login.set_key("1234");
    login.clear_phone();
    EXPECT_FALSE(login.IsInitialized());
}

TEST(TeamSchema, StatusEncodings) {
    qor3::TeamScreenStatusPb status;
    status.set_mode(1);
    EXPECT_EQ(ToHex(status.SerializeAsString()), "08 01");

    // Broadcast of the main screen: one id, 0.
    status.set_mode(3);
    status.add_ids(0);
    EXPECT_EQ(ToHex(status.SerializeAsString()), "08 03 10 00");

    // Unpacked: three ids are three keys of field 2.
    qor3::TeamScreenStatusPb compare;
    compare.set_mode(4);
    for (const int id : {2, 5, 7}) {
        compare.add_ids(id);
    }
    EXPECT_EQ(ToHex(compare.SerializeAsString()), "08 04 10 02 10 05 10 07");
}

TEST(TeamSchema, TeamLoginResAlwaysCarriesNum) {
    qor3::TeamLoginRes reply;
    reply.set_num(0);
    EXPECT_EQ(ToHex(reply.SerializeAsString()), "08 00");
}

TEST(TeamSchema, TeamPbCarriesItsIpAsUtf8) {
    qor3::TeamScreenStatusRes reply;
    qor3::TeamScreenStatusPb* status = reply.mutable_status();
    status->set_mode(3);
    status->add_ids(2);
    qor3::TeamPb* team = status->add_teams();
    team->set_num(2);
    team->set_ip("10.0.0.2");
    EXPECT_EQ(ToHex(reply.SerializeAsString()),
              "0A 12 08 03 10 02 1A 0C 08 02 12 08 31 30 2E 30 2E 30 2E 32");
}

}  // namespace
}  // namespace screen
