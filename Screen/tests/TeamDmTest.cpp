// The group-screen server end to end on loopback: a real client sends framed requests and reads the replies;
// test handlers stand in for the command handlers and record what the dispatcher handed them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "Screen/Projection.pb.h"
#include "Screen/Team.pb.h"
#include "Screen/TeamDm.h"
#include "Screen/TeamFrameWriter.h"
#include "TeamTestClient.h"

namespace screen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Hex;
using test::ReplyFrame;
using test::TeamTestClient;
using test::ToHex;

// Test-only commands, each with a fixed behaviour.
constexpr std::int32_t kRefuseNoPermission = 700001;
constexpr std::int32_t kFailPlain = 700002;
constexpr std::int32_t kFailNonStandard = 700003;
constexpr std::int32_t kProbeAttachment = 700004;
constexpr std::int32_t kReplyWithFiles = 700005;

// What the last handler call saw.
struct Seen {
    int calls = 0;
    std::string peer_ip;
    std::shared_ptr<TUserBase> user_in;
    std::string request_text;  // the parsed request, in protobuf's text form
    bool login_has_h = true;
    int login_h = -1;
    bool attachment_given = false;
    std::string attachment;
    bool attachment_file_existed = false;
    std::vector<fs::path> spool_files;  // every file under the test's folder during the call
};

class TeamDmTest : public testing::Test {
  protected:
    void SetUp() override {
        spool_folder_ =
            fs::path(testing::TempDir()) /
            ("team-dm-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(spool_folder_);
        fs::create_directories(spool_folder_);
        StartServer();
    }

    void TearDown() override {
        dm_.reset();
        fs::remove_all(spool_folder_);
    }

    void StartServer(bool own_spool_names = true) {
        TeamDmOptions options;
        options.port = 0;
        options.bind_address = "127.0.0.1";
        options.state = &state_;
        options.command_handlers = false;  // test handlers stand in for them
        if (own_spool_names) {
            options.temp_file_path = [this] {
                const std::lock_guard guard(mutex_);
                issued_paths_.push_back(spool_folder_ /
                                        ("attachment-" + std::to_string(issued_paths_.size())));
                return issued_paths_.back();
            };
        }
        dm_ = std::make_unique<TTeamDm>(std::move(options));
        RegisterHandlers();
        dm_->Activate();
        port_ = dm_->BoundPort();
    }

    void Record(const QString& peer_ip, const std::shared_ptr<TUserBase>& user,
                const google::protobuf::Message& request) {
        seen_.calls += 1;
        seen_.peer_ip = peer_ip.toStdString();
        seen_.user_in = user;
        seen_.request_text = request.ShortDebugString();
    }

    void RegisterHandlers() {
        dm_->Register(qor3::TEAM_LOGIN, qor3::TeamLoginReq::descriptor(),
                      MakeRecvCallback([this](const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                                              const google::protobuf::Message& request, std::istream*,
                                              std::unique_ptr<google::protobuf::Message>& reply,
                                              std::vector<fs::path>&) {
                          const std::lock_guard guard(mutex_);
                          Record(peer_ip, user, request);
                          const auto& login = dynamic_cast<const qor3::TeamLoginReq&>(request);
                          seen_.login_has_h = login.has_h();
                          seen_.login_h = login.h();
                          if (refuse_team_login_) {
                              throw TQorException(qor3::UNKNOW, "不允许小组接入");
                          }
                          user = state_.FindOrAddTeamScreen(login.num(), login.w(), login.h());
                          auto res = std::make_unique<qor3::TeamLoginRes>();
                          res->set_num(0);
                          reply = std::move(res);
                      }));
        dm_->Register(
            qor3::TEAM_LOGOUT, qor3::TeamLogoutReq::descriptor(),
            MakeRecvCallback([this](const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                                    const google::protobuf::Message& request, std::istream*,
                                    std::unique_ptr<google::protobuf::Message>&, std::vector<fs::path>&) {
                const std::lock_guard guard(mutex_);
                Record(peer_ip, user, request);
            }));
        dm_->Register(qor3::GET_TEAM_SCREEN_STATUS, qor3::TeamScreenStatusReq::descriptor(),
                      MakeRecvCallback([this](const QString&, std::shared_ptr<TUserBase>&,
                                              const google::protobuf::Message&, std::istream*,
                                              std::unique_ptr<google::protobuf::Message>& reply,
                                              std::vector<fs::path>&) {
                          auto res = std::make_unique<qor3::TeamScreenStatusRes>();
                          res->mutable_status()->set_mode(state_.ScreenMode().ScreenMode);
                          reply = std::move(res);
                      }));
        dm_->Register(projection::LOGIN, projection::LoginReq::descriptor(),
                      MakeRecvCallback([this](const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                                              const google::protobuf::Message& request, std::istream*,
                                              std::unique_ptr<google::protobuf::Message>& reply,
                                              std::vector<fs::path>&) {
                          const auto& login = dynamic_cast<const projection::LoginReq&>(request);
                          user =
                              state_.FindOrAddProjectionist(QString::fromStdString(login.nickname()),
                                                            QString::fromStdString(login.phone()), peer_ip);
                          auto res = std::make_unique<projection::LoginRes>();
                          res->set_code(0);
                          reply = std::move(res);
                      }));
        const auto thrower = [](std::function<void()> raise) {
            return MakeRecvCallback([raise](const QString&, std::shared_ptr<TUserBase>&,
                                            const google::protobuf::Message&, std::istream*,
                                            std::unique_ptr<google::protobuf::Message>& reply,
                                            std::vector<fs::path>&) {
                // A reply made before the failure must not go out.
                reply = std::make_unique<qor3::TeamLoginRes>();
                raise();
            });
        };
        dm_->Register(kRefuseNoPermission, qor3::TeamLogoutReq::descriptor(),
                      thrower([] { throw TQorException(qor3::NO_PERMISSION, "no"); }));
        dm_->Register(kFailPlain, qor3::TeamLogoutReq::descriptor(),
                      thrower([] { throw std::runtime_error("plain failure"); }));
        dm_->Register(kFailNonStandard, qor3::TeamLogoutReq::descriptor(), thrower([] { throw 42; }));
        dm_->Register(
            kProbeAttachment, qor3::TeamLogoutReq::descriptor(),
            MakeRecvCallback([this](const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                                    const google::protobuf::Message& request, std::istream* attachment,
                                    std::unique_ptr<google::protobuf::Message>&, std::vector<fs::path>&) {
                const std::lock_guard guard(mutex_);
                Record(peer_ip, user, request);
                seen_.attachment_given = attachment != nullptr;
                seen_.attachment.clear();
                if (attachment != nullptr) {
                    seen_.attachment.assign(std::istreambuf_iterator<char>(*attachment), {});
                }
                seen_.attachment_file_existed = !issued_paths_.empty() && fs::exists(issued_paths_.back());
                seen_.spool_files.clear();
                for (const auto& entry : fs::recursive_directory_iterator(spool_folder_)) {
                    if (entry.is_regular_file()) {
                        seen_.spool_files.push_back(entry.path());
                    }
                }
            }));
        dm_->Register(kReplyWithFiles, qor3::TeamLogoutReq::descriptor(),
                      MakeRecvCallback([this](const QString&, std::shared_ptr<TUserBase>&,
                                              const google::protobuf::Message&, std::istream*,
                                              std::unique_ptr<google::protobuf::Message>& reply,
                                              std::vector<fs::path>& files) {
                          auto res = std::make_unique<qor3::TeamLoginRes>();
                          res->set_num(0);
                          reply = std::move(res);
                          files = reply_files_;
                      }));
    }

    Seen LastSeen() {
        const std::lock_guard guard(mutex_);
        return seen_;
    }

    std::vector<fs::path> IssuedPaths() {
        const std::lock_guard guard(mutex_);
        return issued_paths_;
    }

    static std::string Login(int num, int width, int height) {
        qor3::TeamLoginReq login;
        login.set_num(num);
        login.set_w(width);
        login.set_h(height);
        return login.SerializeAsString();
    }

    static qor3::STCException ExceptionOf(const ReplyFrame& reply) {
        qor3::STCException exception;
        EXPECT_TRUE(exception.ParseFromString(reply.body));
        return exception;
    }

    // Connection threads finish their disconnect a moment after the client closes.
    template <typename Condition>
    static bool Eventually(Condition condition) {
        for (int i = 0; i < 500; ++i) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        return condition();
    }

    TeamServerState state_;
    fs::path spool_folder_;
    std::mutex mutex_;
    Seen seen_;
    std::vector<fs::path> issued_paths_;
    std::vector<fs::path> reply_files_;
    std::atomic<bool> refuse_team_login_ = false;
    std::unique_ptr<TTeamDm> dm_;
    std::uint16_t port_ = 0;
};

TEST_F(TeamDmTest, HeartBeatIsAnsweredWithTheBareHeader) {
    TeamTestClient client(port_);
    client.SendRaw(Hex("00 01 86 A0 00 00 00 07 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(ToHex(client.ReadBytes(20).value_or("")),
              ToHex(Hex("00 01 86 A0 00 00 00 07") + std::string(12, '\0')));
    EXPECT_TRUE(client.StaysQuiet(50));
    EXPECT_EQ(LastSeen().calls, 0) << "no handler runs for a heart beat";
}

TEST_F(TeamDmTest, UnknownCommandGetsTheUnknowExceptionAndTheConnectionGoesOn) {
    TeamTestClient client(port_);
    client.SendRaw(Hex("00 00 00 7B 00 00 00 09 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(ToHex(client.ReadBytes(26).value_or("")),
              "00 00 00 7C 00 00 00 09 00 01 8A 88 00 00 00 06 00 00 00 00 08 7B 10 90 BF 05");
    const auto beat = client.Call(qor3::HEART_BEAT, 10);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->header, (TeamReplyHeader{100000, 10, 0, 0, 0}));
}

TEST_F(TeamDmTest, HeartBeatBodyAndAttachmentAreReadAndIgnored) {
    TeamTestClient client(port_);
    client.SendRequest(qor3::HEART_BEAT, 11, std::string(10, 'b'), "attached");
    const auto reply = client.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header, (TeamReplyHeader{100000, 11, 0, 0, 0}));
    EXPECT_TRUE(reply->body.empty());
    // The next frame starts right after the attachment.
    EXPECT_EQ(client.Call(qor3::HEART_BEAT, 12)->header.seq, 12);
}

TEST_F(TeamDmTest, BodyLengthLimitEdges) {
    TeamTestClient client(port_);
    const auto at_limit = client.Call(qor3::HEART_BEAT, 1, std::string(kTeamMaxMsgLen, 'x'));
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->header, (TeamReplyHeader{100000, 1, 0, 0, 0}));

    // One over: refused at the header, and the bytes after it are read as the next request.
    const auto over = EncodeTeamRequestHeader({qor3::TEAM_LOGIN, 2, kTeamMaxMsgLen + 1, 0});
    const auto beat = EncodeTeamRequestHeader({qor3::HEART_BEAT, 3, 0, 0});
    client.SendRaw(std::string(reinterpret_cast<const char*>(over.data()), over.size()) +
                   std::string(reinterpret_cast<const char*>(beat.data()), beat.size()));
    const auto refused = client.ReadReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.cmd, 701002);
    EXPECT_EQ(refused->header.seq, 2);
    EXPECT_EQ(refused->header.code, 101000);
    EXPECT_EQ(refused->header.dataLen, 0);
    EXPECT_EQ(ToHex(refused->body), ToHex(SerializeTeamException(701001, qor3::SYSTEM)));
    const auto next = client.ReadReply();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->header, (TeamReplyHeader{100000, 3, 0, 0, 0}));
    EXPECT_EQ(LastSeen().calls, 0);
}

TEST_F(TeamDmTest, OverLimitHeartBeatEchoesItsCmd) {
    TeamTestClient client(port_);
    const auto over = EncodeTeamRequestHeader({qor3::HEART_BEAT, 4, 0, kTeamMaxDataLen + 1});
    client.SendRaw(std::string(reinterpret_cast<const char*>(over.data()), over.size()));
    const auto refused = client.ReadReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.cmd, 100000);
    EXPECT_EQ(refused->header.code, 101000);
    EXPECT_EQ(ExceptionOf(*refused).type(), qor3::SYSTEM);
    EXPECT_EQ(client.Call(qor3::HEART_BEAT, 5)->header.seq, 5) << "the connection stays open";
}

TEST_F(TeamDmTest, NegativeBodyLengthIsRefusedAndTheConnectionClosed) {
    TeamTestClient client(port_);
    const auto negative = EncodeTeamRequestHeader({qor3::TEAM_LOGIN, 6, -5, 0});
    client.SendRaw(std::string(reinterpret_cast<const char*>(negative.data()), negative.size()) +
                   std::string(64, 'x'));
    const auto refused = client.ReadReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.cmd, 701002);
    EXPECT_EQ(refused->header.code, 101000);
    EXPECT_EQ(ExceptionOf(*refused).type(), qor3::SYSTEM);
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(LastSeen().calls, 0);
}

TEST_F(TeamDmTest, NoAttachmentForZeroOrNegativeDataLength) {
    TeamTestClient client(port_);
    for (const std::int32_t data_length : {0, -5}) {
        const auto header = EncodeTeamRequestHeader({kProbeAttachment, 1, 0, data_length});
        client.SendRaw(std::string(reinterpret_cast<const char*>(header.data()), header.size()));
        const auto reply = client.ReadReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->header, (TeamReplyHeader{700005, 1, 0, 0, 0}));
        EXPECT_FALSE(LastSeen().attachment_given) << data_length;
    }
    EXPECT_EQ(LastSeen().calls, 2);
}

TEST_F(TeamDmTest, AttachmentJustBelowTheFileSizeIsHandedOverFromMemory) {
    TeamTestClient client(port_);
    std::string data(kTeamMaxInMemoryAttachment, 'm');
    data.back() = 'E';
    client.SendRequest(kProbeAttachment, 1, "", data);
    ASSERT_TRUE(client.ReadReply());
    const Seen seen = LastSeen();
    EXPECT_TRUE(seen.attachment_given);
    EXPECT_EQ(seen.attachment, data);
    EXPECT_TRUE(IssuedPaths().empty());
}

TEST_F(TeamDmTest, LargeAttachmentGoesThroughATemporaryFileThatIsGoneAfterTheDispatch) {
    TeamTestClient client(port_);
    std::string data(kTeamMaxInMemoryAttachment + 1, 'f');
    data.front() = 'S';
    data.back() = 'E';
    client.SendRequest(kProbeAttachment, 1, "", data);
    const auto reply = client.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.code, 0);
    const Seen seen = LastSeen();
    EXPECT_TRUE(seen.attachment_given);
    EXPECT_TRUE(seen.attachment_file_existed);
    EXPECT_EQ(seen.attachment, data);
    ASSERT_EQ(IssuedPaths().size(), 1u);
    EXPECT_FALSE(fs::exists(IssuedPaths()[0]));
}

TEST_F(TeamDmTest, ByDefaultLargeAttachmentsGoToAGuidNamedFileInTheUsersTemporaryFolder) {
    const fs::path temp_folder = spool_folder_ / "tmp";
    fs::create_directories(temp_folder);
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TMPDIR", temp_folder.c_str(), 1);
    dm_.reset();
    StartServer(false);

    TeamTestClient client(port_);
    client.SendRequest(kProbeAttachment, 1, "", std::string(kTeamMaxInMemoryAttachment + 1, 'g'));
    const auto reply = client.ReadReply();
    if (previous != nullptr) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.code, 0);
    const Seen seen = LastSeen();
    EXPECT_EQ(seen.calls, 1);
    ASSERT_EQ(seen.spool_files.size(), 1u);
    EXPECT_EQ(seen.spool_files[0].parent_path(), temp_folder);
    const std::string name = seen.spool_files[0].filename().string();
    EXPECT_EQ(name.size(), 36u);
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << name;
    EXPECT_TRUE(fs::is_empty(temp_folder)) << "the spool file is gone after the dispatch";
}

TEST_F(TeamDmTest, DataLengthLimitEdges) {
    TeamTestClient client(port_);
    const std::string data(kTeamMaxDataLen, 'd');
    client.SendRequest(kProbeAttachment, 1, "", data);
    const auto accepted = client.ReadReply(30000);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->header.code, 0);
    EXPECT_EQ(LastSeen().attachment.size(), data.size());
    EXPECT_TRUE(fs::is_empty(spool_folder_));

    const auto over = EncodeTeamRequestHeader({kProbeAttachment, 2, 0, kTeamMaxDataLen + 1});
    client.SendRaw(std::string(reinterpret_cast<const char*>(over.data()), over.size()));
    const auto refused = client.ReadReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.code, 101000);
    EXPECT_EQ(ExceptionOf(*refused).type(), qor3::SYSTEM);
    EXPECT_EQ(LastSeen().calls, 1);
}

TEST_F(TeamDmTest, BodyMissingARequiredFieldStillReachesTheHandler) {
    TeamTestClient client(port_);
    qor3::TeamLoginReq login;
    login.set_num(3);
    login.set_w(1920);
    const auto reply = client.Call(qor3::TEAM_LOGIN, 1, login.SerializePartialAsString());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header, (TeamReplyHeader{701002, 1, 0, 2, 0}));
    EXPECT_EQ(ToHex(reply->body), "08 00");
    const Seen seen = LastSeen();
    EXPECT_FALSE(seen.login_has_h);
    EXPECT_EQ(seen.login_h, 0);
    EXPECT_EQ(seen.request_text, "num: 3 W: 1920");
}

TEST_F(TeamDmTest, GarbageBodyReachesTheHandlerWithWhatParsed) {
    TeamTestClient client(port_);
    // Field 1 = 7, then a truncated varint.
    const auto reply = client.Call(qor3::TEAM_LOGIN, 1, Hex("08 07 10 FF"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.code, 0);
    EXPECT_EQ(LastSeen().calls, 1);
    EXPECT_NE(state_.FindTeamScreen(7), nullptr);
}

struct FailureCase {
    std::int32_t cmd;
    std::int32_t expected_type;
};

TEST_F(TeamDmTest, HandlerFailuresBecomeExceptionRepliesAndTheConnectionGoesOn) {
    refuse_team_login_ = true;
    const FailureCase cases[] = {
        {kRefuseNoPermission, qor3::NO_PERMISSION},
        {kFailPlain, qor3::SYSTEM},
        {qor3::TEAM_LOGIN, qor3::UNKNOW},
        {555, qor3::UNKNOW},
    };
    TeamTestClient client(port_);
    std::int32_t seq = 100;
    for (const FailureCase& c : cases) {
        const auto reply = client.Call(c.cmd, seq, Login(2, 1, 1));
        ASSERT_TRUE(reply) << c.cmd;
        EXPECT_EQ(reply->header.cmd, c.cmd + 1);
        EXPECT_EQ(reply->header.seq, seq);
        EXPECT_EQ(reply->header.code, 101000);
        EXPECT_EQ(reply->header.dataLen, 0);
        const qor3::STCException exception = ExceptionOf(*reply);
        EXPECT_EQ(exception.cmd(), c.cmd);
        EXPECT_EQ(exception.type(), c.expected_type) << c.cmd;
        EXPECT_EQ(exception.params_size(), 0);
        ++seq;
    }
    EXPECT_EQ(state_.FindTeamScreen(2), nullptr) << "a refused login records nothing";
    EXPECT_EQ(client.Call(qor3::HEART_BEAT, 1)->header.code, 0);
}

TEST_F(TeamDmTest, RefusalLeavesTheConnectionsUserAsItWas) {
    TeamTestClient client(port_);
    ASSERT_EQ(client.Call(qor3::TEAM_LOGIN, 1, Login(4, 1, 1))->header.code, 0);
    const auto group = state_.FindTeamScreen(4);
    refuse_team_login_ = true;
    EXPECT_EQ(client.Call(qor3::TEAM_LOGIN, 2, Login(5, 1, 1))->header.code, 101000);
    EXPECT_EQ(LastSeen().user_in, group);
    EXPECT_TRUE(group->IsOnline());
}

TEST_F(TeamDmTest, FailureOutsideTheExceptionHierarchyClosesOnlyThatConnection) {
    TeamTestClient bystander(port_);
    TeamTestClient client(port_);
    client.SendRequest(kFailNonStandard, 1, "");
    EXPECT_TRUE(client.WaitClosed()) << "no reply, the connection ends";
    EXPECT_EQ(bystander.Call(qor3::HEART_BEAT, 2)->header.code, 0);
}

TEST_F(TeamDmTest, HeartBeatBeforeLoginLeavesTheConnectionWithoutUser) {
    TeamTestClient client(port_);
    ASSERT_TRUE(client.Call(qor3::HEART_BEAT, 1));
    ASSERT_TRUE(client.Call(qor3::TEAM_LOGOUT, 2));
    EXPECT_EQ(LastSeen().user_in, nullptr);
}

TEST_F(TeamDmTest, LoginTiesThePeerToTheConnectionAndTheReplyWaitsForItsLock) {
    TeamTestClient client(port_);
    ASSERT_EQ(client.Call(qor3::TEAM_LOGIN, 1, Login(3, 1920, 1080))->header.code, 0);
    const auto group = state_.FindTeamScreen(3);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsOnline());
    EXPECT_EQ(group->PeerIp(), "127.0.0.1");
    EXPECT_EQ(LastSeen().peer_ip, "127.0.0.1");

    ASSERT_TRUE(client.Call(qor3::TEAM_LOGOUT, 2));
    EXPECT_EQ(LastSeen().user_in, group) << "the next handler gets the logged-in peer";

    std::unique_lock held(group->Lock);
    client.SendRequest(qor3::HEART_BEAT, 3, "");
    EXPECT_TRUE(client.StaysQuiet(100)) << "a reply must not be written while a push holds the lock";
    held.unlock();
    EXPECT_EQ(client.ReadReply()->header.seq, 3);

    client.Close();
    EXPECT_TRUE(Eventually([&] { return !group->IsOnline(); }));
    EXPECT_EQ(state_.FindTeamScreen(3), group) << "the group screen keeps its entry";
}

TEST_F(TeamDmTest, PhoneLoginMakesTheProjectionistTheUser) {
    TeamTestClient client(port_);
    projection::LoginReq login;
    login.set_phone("13800000000");
    login.set_key("0000");
    const auto reply = client.Call(projection::LOGIN, 1, login);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.cmd, 801002);
    const auto phone = state_.FindProjectionist("127.0.0.1");
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->IsOnline());
    EXPECT_EQ(phone->Nickname, "");
}

TEST_F(TeamDmTest, TwoConnectionsOfOneGroupContextFollowsTheLastHandledCommand) {
    auto first = std::make_unique<TeamTestClient>(port_);
    auto second = std::make_unique<TeamTestClient>(port_);
    ASSERT_TRUE(first->Call(qor3::TEAM_LOGIN, 1, Login(3, 1, 1)));
    ASSERT_TRUE(second->Call(qor3::TEAM_LOGIN, 1, Login(3, 1, 1)));
    const auto group = state_.FindTeamScreen(3);
    const SocketConnectionPtr second_context = group->Context();

    // A heart beat reaches no handler and moves nothing.
    ASSERT_TRUE(first->Call(qor3::HEART_BEAT, 2));
    EXPECT_EQ(group->Context(), second_context);

    // Closing the first leaves the group online on the second.
    first.reset();
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(group->IsOnline());
    EXPECT_EQ(group->Context(), second_context);

    second.reset();
    EXPECT_TRUE(Eventually([&] { return !group->IsOnline(); }));
    EXPECT_EQ(state_.TeamScreens().size(), 1u);
}

TEST_F(TeamDmTest, CommandOnTheFirstConnectionTakesContextBack) {
    auto first = std::make_unique<TeamTestClient>(port_);
    auto second = std::make_unique<TeamTestClient>(port_);
    ASSERT_TRUE(first->Call(qor3::TEAM_LOGIN, 1, Login(3, 1, 1)));
    const auto group = state_.FindTeamScreen(3);
    const SocketConnectionPtr first_context = group->Context();
    ASSERT_TRUE(second->Call(qor3::TEAM_LOGIN, 1, Login(3, 1, 1)));
    EXPECT_NE(group->Context(), first_context);

    ASSERT_TRUE(first->Call(qor3::TEAM_LOGOUT, 2));
    EXPECT_EQ(group->Context(), first_context);

    second.reset();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(group->Context(), first_context);
    first.reset();
    EXPECT_TRUE(Eventually([&] { return !group->IsOnline(); }));
}

TEST_F(TeamDmTest, LoggingInUnderAnotherGroupReleasesTheEarlierOne) {
    TeamTestClient client(port_);
    ASSERT_TRUE(client.Call(qor3::TEAM_LOGIN, 1, Login(3, 1, 1)));
    ASSERT_TRUE(client.Call(qor3::TEAM_LOGIN, 2, Login(4, 1, 1)));
    EXPECT_FALSE(state_.FindTeamScreen(3)->IsOnline()) << "group 3 must not name a connection it lost";
    EXPECT_TRUE(state_.FindTeamScreen(4)->IsOnline());
    // The earlier group's pushes have nowhere to go now.
    const auto earlier = state_.FindTeamScreen(3);
    const std::lock_guard lock(earlier->Lock);
    EXPECT_EQ(QueueTeamPush(*earlier, qor3::PUSH_TEAM_SCREEN, "", {}), TeamPushResult::Offline);
}

TEST_F(TeamDmTest, ReplyFilesFollowTheBodyWhole) {
    const fs::path a = spool_folder_ / "a.bin";
    const fs::path b = spool_folder_ / "b.bin";
    std::ofstream(a, std::ios::binary) << "first-";
    std::ofstream(b, std::ios::binary) << "second";
    reply_files_ = {a, b};
    TeamTestClient client(port_);
    const auto reply = client.Call(kReplyWithFiles, 1);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header, (TeamReplyHeader{700006, 1, 0, 2, 12}));
    EXPECT_EQ(reply->data, "first-second");

    reply_files_ = {spool_folder_ / "missing.bin"};
    const auto failed = client.Call(kReplyWithFiles, 2);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->header.code, 101000)
        << "a reply file that cannot be examined is a failure of the command";
    EXPECT_EQ(ExceptionOf(*failed).type(), qor3::SYSTEM);
}

TEST_F(TeamDmTest, HostileBytesNeverStopTheServer) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 30; ++round) {
        TeamTestClient hostile(port_);
        std::string garbage(static_cast<std::size_t>(1 + round * 7), '\0');
        for (char& c : garbage) {
            c = static_cast<char>(byte(random));
        }
        hostile.SendRaw(garbage);
    }
    TeamTestClient truncated(port_);
    truncated.SendRaw(Hex("00 0A B2 49 00 00 00 01 00 00 00 20 00 00 00 00 08 03"));
    truncated.Close();

    TeamTestClient client(port_);
    EXPECT_EQ(client.Call(qor3::HEART_BEAT, 77)->header.seq, 77);
}

TEST_F(TeamDmTest, StopUnderLoadClosesEveryClientAndJoinsEveryThread) {
    std::atomic<bool> stop = false;
    std::atomic<int> round_trips = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([&, i] {
            try {
                TeamTestClient client(port_);
                for (int seq = 0; !stop; ++seq) {
                    const std::int32_t cmd = seq % 3 == 0 ? qor3::TEAM_LOGIN : qor3::HEART_BEAT;
                    if (!client.Call(cmd, seq, Login(i % 4, 1, 1))) {
                        return;  // the server went away
                    }
                    ++round_trips;
                }
            } catch (const std::exception&) {
                // Connecting after the stop fails; that is fine.
            }
        });
    }
    ASSERT_TRUE(Eventually([&] { return round_trips > 200; }));
    dm_.reset();
    for (const auto& screen : state_.TeamScreens()) {
        EXPECT_FALSE(screen->IsOnline()) << screen->Num;
    }
    stop = true;
    for (std::thread& client : clients) {
        client.join();
    }
}

TEST_F(TeamDmTest, DestructionClearsTheProgramPointer) {
    TeamDm = dm_.get();
    dm_.reset();
    EXPECT_EQ(TeamDm.load(), nullptr);
    EXPECT_EQ(TeamServerRunning.load(), 0);
}

TEST_F(TeamDmTest, HandlersAreRegisteredOnceAndOnlyWhileInactive) {
    const auto nothing = MakeRecvCallback(
        [](const QString&, std::shared_ptr<TUserBase>&, const google::protobuf::Message&, std::istream*,
           std::unique_ptr<google::protobuf::Message>&, std::vector<fs::path>&) {});
    EXPECT_THROW(dm_->Register(1, qor3::TeamLogoutReq::descriptor(), nothing), std::logic_error);
    dm_->Deactivate();
    EXPECT_THROW(dm_->Register(qor3::TEAM_LOGIN, qor3::TeamLoginReq::descriptor(), nothing),
                 std::logic_error);
    EXPECT_THROW(dm_->Register(2, nullptr, nothing), std::invalid_argument);
    EXPECT_NO_THROW(dm_->Register(3, qor3::TeamLogoutReq::descriptor(), nothing));
}

}  // namespace
}  // namespace screen
