/*
 * Runs downloads against a loopback server and checks both the callbacks and the files left
 * behind. A test adds a download with a destination and a temporary path, runs the main loop until
 * its receiver has recorded an end, then compares the disk with what the server sent. The cases
 * cover resuming, failure, replaced receivers, the concurrency limit, cancelling and being
 * offline. Callbacks are delivered by the main loop, so a test can change or inspect a download
 * between adding it and running the loop.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/net/DownloadQueue.h"

using namespace platform;

namespace {

// Records callbacks in arrival order, so a repeated or unexpected notice shows up as an extra
// element.
class Receiver : public DownloadDelegate {
public:
    void setProgress(const std::shared_ptr<DownloadRequest>& request, double fraction) override {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        fractions.push_back(fraction);
    }
    void requestFinished(const std::shared_ptr<DownloadRequest>& request) override {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        finished.push_back(request->label());
    }
    void requestFailed(const std::shared_ptr<DownloadRequest>& request, const NetError& error) override {
        // Label and code are joined into one string, so label "1" with code -1005 is stored as "1
        // -1005".
        failed.push_back(request->label() + " " + std::to_string(error.code));
    }
    // True on either outcome, so a wait ends on an unexpected failure too and the later checks can
    // report it.
    bool ended() const { return !finished.empty() || !failed.empty(); }

    std::vector<double> fractions;
    std::vector<std::string> finished;
    std::vector<std::string> failed;
};

class DownloadQueueTest : public NetTest {
protected:
    std::shared_ptr<DownloadQueue> queue = DownloadQueue::queue();
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::string destination() const { return path("MyDownload/7/42.pdf"); }
    std::string temporary() const { return destination() + ".temp"; }
};

}  // namespace

// The temporary file holds a prefix (or rubbish) of the file; whatever the server does with the Range,
// the result is the whole file, never a doubled one.
struct ResumeCase {
    const char* name;
    const char* path;
    std::size_t prefix;  // bytes of the real file already in the temporary file
    bool rubbish;        // the temporary file holds more bytes than the whole file
    // Turns on the Range header check and, for a usable prefix, the check on the first progress
    // value.
    bool answeredRange;
};

// GoogleTest finds this overload by its name and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadResumeTest : public DownloadQueueTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(DownloadResumeTest, ResultEqualsTheWholeFile) {
    const auto& c = GetParam();
    const std::string& whole = TestServer::fileBody();
    // writeFile creates no folders, and a stream that can't open its file drops the bytes
    // silently, so the parent has to exist first.
    std::filesystem::create_directories(std::filesystem::path(temporary()).parent_path());
    // The rubbish case writes ten bytes more than the whole file, an offset from which no valid
    // range can start; the others write the first c.prefix bytes, which is an empty file for a
    // prefix of 0.
    writeFile(temporary(), c.rubbish ? std::string(whole.size() + 10, 'x') : whole.substr(0, c.prefix));

    queue->add("42", server.url(c.path), destination(), temporary(), receiver);
    // The download counts as active as soon as add returns, before the loop has delivered
    // anything.
    EXPECT_TRUE(queue->isDownloading("42"));
    ASSERT_TRUE(runUntil([&] { return receiver->ended(); }));

    EXPECT_EQ(receiver->finished, (std::vector<std::string>{"42"}));
    std::string result = readFile(destination());
    EXPECT_EQ(result.size(), whole.size());
    // Compared through a bool so a mismatch does not print both bodies; the size check above gives
    // the readable hint.
    EXPECT_TRUE(result == whole);
    EXPECT_FALSE(std::filesystem::exists(temporary()));
    EXPECT_FALSE(queue->isDownloading("42"));
    // The range starts at the temporary file's length: a prefix of 100000 gives "bytes=100000-".
    std::string expectedRange = "bytes=" + std::to_string(c.rubbish ? whole.size() + 10 : c.prefix) + "-";
    if (c.answeredRange) {
        // For rubbish, the last request seen by the server must carry no Range, meaning that the
        // file was asked for from its beginning.
        EXPECT_EQ(server.lastRange(c.path), c.rubbish ? "" : expectedRange);
    }
    // Stops here when no progress came, since back() and front() need an element.
    ASSERT_FALSE(receiver->fractions.empty());
    EXPECT_DOUBLE_EQ(receiver->fractions.back(), 1.0);
    for (std::size_t i = 1; i < receiver->fractions.size(); ++i)
        EXPECT_GE(receiver->fractions[i], receiver->fractions[i - 1]);
    if (c.answeredRange && !c.rubbish) {
        EXPECT_GE(receiver->fractions.front(), 0.49);  // resumed bytes count as done
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadResumeTest,
                         ::testing::Values(ResumeCase{"Fresh", "/file", 0, false, false},
                                           ResumeCase{"ServerHonoursRange", "/file", 100000, false, true},
                                           ResumeCase{"ServerIgnoresRange", "/file-norange", 100000, false, false},
                                           ResumeCase{"TemporaryLongerThanFile", "/file", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadQueueTest, FailedDownloadKeepsTheTemporaryFileAndAnyCompleteAnswerFinishes) {
    queue->add("1", server.url("/drop"), destination(), temporary(), receiver);
    ASSERT_TRUE(runUntil([&] { return receiver->ended(); }));
    // A dropped connection is a failure, yet the ten bytes that had arrived stay in the temporary
    // file for a later resume.
    EXPECT_EQ(receiver->failed, (std::vector<std::string>{"1 -1005"}));
    EXPECT_EQ(readFile(temporary()), "0123456789");
    EXPECT_FALSE(std::filesystem::exists(destination()));

    auto second = std::make_shared<Receiver>();
    // Starts from the same temporary file, still holding those ten bytes. A complete answer counts
    // as finished even with an error status, and its body must replace the old bytes, not follow
    // them.
    queue->add("2", server.url("/error500"), destination(), temporary(), second);
    ASSERT_TRUE(runUntil([&] { return second->ended(); }));
    EXPECT_EQ(second->finished, (std::vector<std::string>{"2"}));
    EXPECT_NE(readFile(destination()).find("boom"), std::string::npos);
    EXPECT_EQ(readFile(destination()).find("0123456789"), std::string::npos);
}

TEST_F(DownloadQueueTest, ReceiversCanBeReplacedOrClearedWhileRunning) {
    auto request = queue->add("42", server.url("/file"), destination(), temporary(), receiver);
    auto other = std::make_shared<Receiver>();
    ASSERT_EQ(queue->operations().size(), 1u);
    EXPECT_EQ(queue->operations()[0]->label(), "42");
    // The loop has not run since add, so no callback has reached the first receiver yet. Outcome
    // and progress have separate receivers: the new one hears the finish, while the cleared
    // progress receiver leaves its fractions empty.
    request->setDelegate(other);
    request->setProgressDelegate({});
    ASSERT_TRUE(runUntil([&] { return other->ended(); }));
    EXPECT_TRUE(receiver->fractions.empty());
    EXPECT_TRUE(receiver->finished.empty());
    EXPECT_TRUE(other->fractions.empty());
    EXPECT_EQ(other->finished, (std::vector<std::string>{"42"}));
    EXPECT_TRUE(readFile(destination()) == TestServer::fileBody());
    EXPECT_EQ(request->state(), DownloadRequest::State::Finished);
}

TEST_F(DownloadQueueTest, QueueRunsAtMostTheSetNumberAndCancelKeepsTheTemporaryFile) {
    // With a limit of one, the second download has to wait until the first ends or is cancelled.
    queue->setMaxConcurrentOperationCount(1);
    writeFile(path("slow.bin.temp"), "half");
    auto slow = queue->add("slow", server.url("/slow"), path("slow.bin"), path("slow.bin.temp"), receiver);
    auto next = queue->add("next", server.url("/file"), path("next.bin"), path("next.bin.temp"), receiver);
    EXPECT_EQ(slow->state(), DownloadRequest::State::Running);
    EXPECT_EQ(next->state(), DownloadRequest::State::Queued);
    EXPECT_TRUE(queue->isDownloading("next"));
    // A waiting download reports zero progress, while a label that was not added gives a result
    // that tests false.
    EXPECT_EQ(queue->progress("next"), 0.0);
    EXPECT_FALSE(queue->progress("none"));
    // Waits until the server holds the request, so the cancel below hits a transfer under way.
    ASSERT_TRUE(runUntil([&] { return server.hits("/slow") == 1; }));

    queue->cancel("slow");
    EXPECT_FALSE(queue->isDownloading("slow"));
    // Released after the cancel, so the late answer meets a download that is already gone; it must
    // neither notify nor touch the files.
    server.releaseSlow();
    // Both downloads share this receiver, so a notice from the cancelled one would show up beside
    // "next".
    ASSERT_TRUE(runUntil([&] { return receiver->ended(); }));
    EXPECT_EQ(receiver->finished, (std::vector<std::string>{"next"}));
    EXPECT_TRUE(receiver->failed.empty());
    EXPECT_FALSE(std::filesystem::exists(path("slow.bin")));
    // No worker may still be running when the temporary file is read, or a late write could be
    // missed.
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    EXPECT_EQ(readFile(path("slow.bin.temp")), "half");
    EXPECT_EQ(server.hits("/file"), 1);
}

TEST_F(DownloadQueueTest, OfflineFailsWithoutTouchingTheTemporaryFile) {
    OnlineStatus::setOnlineProvider([] { return false; });
    std::filesystem::create_directories(std::filesystem::path(temporary()).parent_path());
    writeFile(temporary(), "half");
    queue->add("42", server.url("/file"), destination(), temporary(), receiver);
    // The failure is not reported from inside add; it comes with the next turn of the loop.
    EXPECT_TRUE(receiver->failed.empty());
    RunLoop::main().runPending();
    EXPECT_EQ(receiver->failed, (std::vector<std::string>{"42 -1009"}));
    EXPECT_EQ(readFile(temporary()), "half");
}
