// Station files fetched from a local server into a fresh cache folder: every
// way a download can go, and each ends with the cache unchanged or holding
// the complete file.
#include "download/PartFiles.h"
#include "download/StationFetch.h"
#include "platform/Fakes.h"

#include "LocalHttpServer.h"
#include "TestFiles.h"
#include "ZipFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace download;
using testhttp::TLocalHttpServer;
using testhttp::TSeen;

namespace {

const std::string& Station() { return testhttp::StationZip(); }

// Every file of the folder, hidden ones (temporary files) too.
std::map<std::string, std::string> Contents(const std::string& Dir)
{
    std::map<std::string, std::string> out;
    for (const QString& name : QDir(QString::fromStdString(Dir)).entryList(QDir::Files | QDir::Hidden))
        out[name.toStdString()] = testfiles::Slurp(Dir + name.toStdString());
    return out;
}

enum class Ends { Complete, Unchanged };

struct Case {
    const char* Name;
    std::function<void(QTcpSocket&, const TSeen&)> Answer;
    bool Cached;  // an older copy (fetched 2025-01-02, ETag "v1") is in the cache
    bool Ok;
    TFailure Failure;
    Ends End;
    const char* Message = "";  // a part of the message the user reads
    bool Offline = false;
    bool Revalidated = false;
    TPeriod Period = TPeriod::WholeRecord;
};

void Ok200(QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 200, "ETag: \"v2\"\r\n", Station()); }

// 302, 301, 303, 307 and 308 on the way to the file.
void FiveHops(QTcpSocket& S, const TSeen& R)
{
    static const std::map<std::string, std::pair<int, std::string>> next = {
        {"/access/data-por/USM00072403-data.txt.zip", {302, "/1"}},
        {"/1", {301, "/2"}},
        {"/2", {303, "/3"}},
        {"/3", {307, "/4"}},
        {"/4", {308, "/file.zip"}}};
    if (const auto hop = next.find(R.Path); hop != next.end())
        TLocalHttpServer::Reply(S, hop->second.first, "Location: " + hop->second.second + "\r\n", "moved");
    else
        Ok200(S, R);
}

// The connection dropped with a reset, half of the body sent.
void Reset(QTcpSocket& S)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Station().size()) + "\r\n\r\n";
    S.write(head.data(), qint64(head.size()));
    S.write(Station().data(), qint64(Station().size() / 2));
    S.flush();
    const linger hard{1, 0};
    ::setsockopt(int(S.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    S.abort();
}

const Case kCases[] = {
    {"200 with Content-Length", Ok200, false, true, TFailure::None, Ends::Complete},
    {"200 without Content-Length",
     [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 200, "", Station(), false); }, false, true,
     TFailure::None, Ends::Complete},
    {"200 replaces an older copy", Ok200, true, true, TFailure::None, Ends::Complete},
    {"304 keeps the copy",
     [](QTcpSocket& S, const TSeen& R) {
         const bool same = R.Headers.count("if-none-match") && R.Headers.at("if-none-match") == "\"v1\"" &&
                           R.Headers.count("if-modified-since");
         if (same)
             TLocalHttpServer::Reply(S, 304, "", "", false);
         else
             Ok200(S, R);
     },
     true, true, TFailure::None, Ends::Unchanged, "", false, true},
    {"404", [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 404, "", "<html>Not Found</html>"); }, true,
     false, TFailure::NotFound, Ends::Unchanged,
     "The archive at 127.0.0.1 has no file for USM00072403 (whole record)."},
    {"500", [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 500, "", "oops"); }, true, false,
     TFailure::HttpStatus, Ends::Unchanged, "answered 500"},
    {"redirect within the scheme",
     [](QTcpSocket& S, const TSeen& R) {
         if (R.Path == "/moved.zip")
             Ok200(S, R);
         else
             TLocalHttpServer::Reply(S, 302, "Location: /moved.zip\r\n", "");
     },
     false, true, TFailure::None, Ends::Complete},
    {"redirect to another scheme",
     [](QTcpSocket& S, const TSeen&) {
         TLocalHttpServer::Reply(S, 302, "Location: https://127.0.0.1:1/x.zip\r\n", "");
     },
     false, false, TFailure::Redirect, Ends::Unchanged},
    {"truncated body",
     [](QTcpSocket& S, const TSeen&) {
         const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Station().size()) + "\r\n\r\n";
         S.write(head.data(), qint64(head.size()));
         S.write(Station().data(), qint64(Station().size() / 2));
         S.disconnectFromHost();
     },
     true, true, TFailure::Truncated, Ends::Unchanged, "ended after", true},
    {"HTML error page with 200",
     [](QTcpSocket& S, const TSeen&) {
         TLocalHttpServer::Reply(S, 200, "", "<!DOCTYPE html><html><body>Service unavailable</body></html>");
     },
     true, false, TFailure::BadBody, Ends::Unchanged, "web page"},
    {"3 GB declared",
     [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Trickle(S, Station(), 65536, 50, 3ull << 30); }, false, false,
     TFailure::TooLarge, Ends::Unchanged, "(3221.2 MB) is larger than 2 GiB, the archive limit"},
    {"connection closed, nothing cached", [](QTcpSocket& S, const TSeen&) { S.disconnectFromHost(); }, false, false,
     TFailure::Closed, Ends::Unchanged, "closed the connection"},
    {"connection closed, the cached copy stands in", [](QTcpSocket& S, const TSeen&) { S.disconnectFromHost(); }, true,
     true, TFailure::Closed, Ends::Unchanged, "", true},
    {"this year's file found in the folder's listing",
     [](QTcpSocket& S, const TSeen& R) {
         if (R.Path == "/access/data-y2d/")
             TLocalHttpServer::Reply(S, 200, "", "<a href=\"USM00072403-data-beg2016.txt.zip\">x</a>");
         else if (R.Path == "/access/data-y2d/USM00072403-data-beg2016.txt.zip")
             Ok200(S, R);
         else
             TLocalHttpServer::Reply(S, 404, "", "");
     },
     false, true, TFailure::None, Ends::Complete, "", false, false, TPeriod::ThisYear},
    // Redirects are followed as soon as their headers come, up to five in a row.
    {"five redirects in a row", FiveHops, false, true, TFailure::None, Ends::Complete},
    {"a redirect with a 1 MB body",
     [](QTcpSocket& S, const TSeen& R) {
         if (R.Path == "/moved.zip")
             Ok200(S, R);
         else
             TLocalHttpServer::Reply(S, 302, "Location: /moved.zip\r\n", std::string(1 << 20, 'x'));
     },
     false, true, TFailure::None, Ends::Complete},
    {"a redirect loop",
     [](QTcpSocket& S, const TSeen& R) { TLocalHttpServer::Reply(S, 302, "Location: " + R.Path + "\r\n", ""); }, true,
     false, TFailure::Redirect, Ends::Unchanged, "more than 5 redirects"},
    {"a redirect without an address",
     [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 302, "Location: \r\n", ""); }, false, false,
     TFailure::Redirect, Ends::Unchanged, "answered 302 (moved) without an address to follow"},
    {"a 200 KB Location",
     [](QTcpSocket& S, const TSeen&) {
         TLocalHttpServer::Reply(S, 302, "Location: /" + std::string(200000, 'a') + "\r\n", "");
     },
     false, false, TFailure::Redirect, Ends::Unchanged, "answered 302 (moved) without an address to follow"},
    // Any broken transfer lets a good cached copy stand in.
    {"connection reset, the cached copy stands in", [](QTcpSocket& S, const TSeen&) { Reset(S); }, true, true,
     TFailure::Truncated, Ends::Unchanged, "", true},
};

class DownloadCase : public ::testing::TestWithParam<Case> {};

TEST_P(DownloadCase, EndsWithTheCacheUnchangedOrComplete)
{
    const Case& c = GetParam();
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/igra/";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string name =
        c.Period == TPeriod::WholeRecord ? "USM00072403-data.txt.zip" : "USM00072403-data-beg2016.txt.zip";
    // The older copy has other bytes than the server's.
    const std::string older = testzip::StationZip("USM00072403");
    if (c.Cached) {
        testfiles::Put(dir + name, older);
        testfiles::Put(dir + name + ".meta",
                       "etag=\"v1\"\nlast-modified=Thu, 02 Jan 2025 00:00:00 GMT\nfetched=2025-01-02\n");
    }
    const auto before = Contents(dir);

    TLocalHttpServer server;
    server.Answer = c.Answer;
    TStationRequest request;
    request.Base = server.Base();
    request.Id = "USM00072403";
    request.Period = c.Period;
    request.Directory = dir;
    TFetchResult result = FetchAndWait(request, false);

    EXPECT_EQ(result.Ok, c.Ok) << result.Message;
    EXPECT_EQ(result.Failure, c.Failure) << result.Message;
    EXPECT_NE(result.Message.find(c.Message), std::string::npos) << result.Message;
    EXPECT_EQ(result.Offline, c.Offline);
    EXPECT_EQ(result.Revalidated, c.Revalidated);
    if (c.Offline) {
        EXPECT_EQ(result.CopyDate, "2025-01-02");
    }
    if (c.Ok) {
        EXPECT_EQ(result.Path, dir + name);
    }

    auto after = Contents(dir);
    if (c.End == Ends::Complete) {
        ASSERT_TRUE(after.count(name)) << "no file in the cache";
        EXPECT_TRUE(after[name] == Station()) << "the cached file differs from the server's";
        after.erase(name);
        after.erase(name + ".meta");
        EXPECT_TRUE(after.empty()) << after.begin()->first << " left in the cache";
    } else {
        // A revalidated copy keeps its bytes; only the day it was confirmed changes.
        if (c.Revalidated) after[name + ".meta"] = before.at(name + ".meta");
        EXPECT_TRUE(after == before) << "the cache changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Server, DownloadCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& I) {
                             std::string name;
                             for (const char* p = I.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Download, ASlowTrickleCancelledHalfWayLeavesTheCacheAsItWas)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    TLocalHttpServer server;
    server.Answer = [](QTcpSocket& S, const TSeen&) {
        TLocalHttpServer::Trickle(S, Station(), 32768, 5, Station().size());
    };
    TStationFetch fetch;
    TFetchResult result;
    std::uint64_t cancelledAt = 0;
    QEventLoop loop;
    fetch.OnProgress = [&](std::uint64_t Done, std::optional<std::uint64_t> Total) {
        if (!cancelledAt && Total && Done >= *Total / 2) {
            cancelledAt = Done;
            fetch.Cancel();
        }
    };
    fetch.OnFinished = [&](const TFetchResult& R) {
        result = R;
        loop.quit();
    };
    TStationRequest request;
    request.Base = server.Base();
    request.Id = "USM00072403";
    request.Directory = dir;
    fetch.Start(request);
    loop.exec();
    EXPECT_TRUE(result.Cancelled);
    EXPECT_GT(cancelledAt, 0u);
    EXPECT_LT(cancelledAt, Station().size());
    EXPECT_TRUE(Contents(dir).empty());
}

TEST(Download, TheSecondOpenRevalidatesWithOneRequest)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    TLocalHttpServer server;
    server.Answer = [](QTcpSocket& S, const TSeen& R) {
        if (R.Headers.count("if-none-match") && R.Headers.at("if-none-match") == "\"v2\"")
            TLocalHttpServer::Reply(S, 304, "", "", false);
        else
            TLocalHttpServer::Reply(S, 200, "ETag: \"v2\"\r\n", Station());
    };
    TStationRequest request;
    request.Base = server.Base();
    request.Id = "USM00072403";
    request.Directory = dir;
    ASSERT_TRUE(FetchAndWait(request, false).Ok);
    const std::size_t first = server.Requests.size();
    const TFetchResult second = FetchAndWait(request, false);
    EXPECT_TRUE(second.Revalidated);
    EXPECT_EQ(server.Requests.size(), first + 1);
    // Offline, no request at all.
    request.Offline = true;
    const TFetchResult offline = FetchAndWait(request, false);
    EXPECT_TRUE(offline.Ok && offline.Offline);
    EXPECT_EQ(server.Requests.size(), first + 1);
}

TEST(Download, AnIdThatIsNoStationIdNeverReachesTheDisk)
{
    QTemporaryDir temp;
    TStationRequest request;
    request.Base = "http://127.0.0.1:9/";
    request.Id = "../../etc/x";
    request.Directory = temp.path().toStdString() + "/";
    const TFetchResult result = FetchAndWait(request, false);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find("is not an IGRA station id"), std::string::npos);
}

}  // namespace

namespace {

// "Update Station List": the list replaces the cached one only when it reads
// as a station list.
TEST(Download, TheStationListIsKeptOnlyWhenItReadsAsOne)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    const std::string list = testfiles::Slurp(PROFILORA_DATA_DIR "/igra2-station-list.txt");
    TLocalHttpServer server;
    std::string body = "<html>maintenance</html>";
    server.Answer = [&](QTcpSocket& S, const TSeen& R) {
        if (R.Path == "/doc/igra2-station-list.txt")
            TLocalHttpServer::Reply(S, 200, "", body);
        else
            TLocalHttpServer::Reply(S, 404, "", "");
    };
    TStationRequest request;
    request.Base = server.Base();
    request.Directory = dir;
    const TFetchResult page = FetchAndWait(request, true);
    EXPECT_FALSE(page.Ok);
    EXPECT_NE(page.Message.find("web page"), std::string::npos) << page.Message;
    body = "USM00072403  38.9767  -77.4858   88.4 VA STERLING; VA.                  1960 2026  48156\n";
    EXPECT_FALSE(FetchAndWait(request, true).Ok);  // one line is no list
    EXPECT_TRUE(Contents(dir).empty());
    body = list;
    const TFetchResult fetched = FetchAndWait(request, true);
    EXPECT_TRUE(fetched.Ok) << fetched.Message;
    EXPECT_TRUE(Contents(dir)["igra2-station-list.txt"] == list);
}

}  // namespace

namespace {

// A fetch of Sterling's whole record from a server answering Answer, into
// the cache folder Dir.
TFetchResult Fetch(const std::string& Dir, std::function<void(QTcpSocket&, const TSeen&)> Answer,
                   TStationRequest Request = {}, TLocalHttpServer* Server = nullptr)
{
    TLocalHttpServer own;
    TLocalHttpServer& server = Server ? *Server : own;
    server.Answer = std::move(Answer);
    if (Request.Base == kDefaultIgraBase) Request.Base = server.Base();
    Request.Id = "USM00072403";
    Request.Directory = Dir;
    return FetchAndWait(Request, false);
}

const std::string kMeta = "etag=\"v1\"\nlast-modified=Thu, 02 Jan 2025 00:00:00 GMT\nfetched=2025-01-02\n";

// A cached copy that does not read is a damaged download: offline it is
// named as one, and online its validators are not sent, so the server's
// file replaces it.
TEST(DownloadCache, ADamagedCopyIsNamedAndFetchedAgain)
{
    std::string zeroed = Station();
    std::fill(zeroed.begin() + 100, zeroed.begin() + 5000, '\0');
    const std::pair<const char*, std::string> copies[] = {
        {"bytes zeroed", zeroed},
        {"cut in half", Station().substr(0, Station().size() / 2)},
        {"empty", ""},
        {"an HTML page", "<!DOCTYPE html><html>Service unavailable</html>"},
    };
    for (const auto& [what, bytes] : copies) {
        SCOPED_TRACE(what);
        QTemporaryDir temp;
        const std::string dir = temp.path().toStdString() + "/";
        const std::string path = dir + "USM00072403-data.txt.zip";
        testfiles::Put(path, bytes);
        testfiles::Put(path + ".meta", kMeta);
        TStationRequest offline;
        offline.Offline = true;
        const TFetchResult told = Fetch(dir, nullptr, offline);
        EXPECT_FALSE(told.Ok);
        EXPECT_NE(told.Message.find(path + ", is a damaged download"), std::string::npos) << told.Message;
        EXPECT_NE(told.Message.find("fetched again"), std::string::npos) << told.Message;

        TLocalHttpServer server;
        const TFetchResult fetched = Fetch(
            dir,
            [](QTcpSocket& S, const TSeen& R) {
                if (R.Headers.count("if-none-match"))
                    TLocalHttpServer::Reply(S, 304, "", "", false);
                else
                    Ok200(S, R);
            },
            {}, &server);
        EXPECT_TRUE(fetched.Ok && !fetched.Revalidated) << fetched.Message;
        EXPECT_TRUE(testfiles::Slurp(path) == Station());
    }
}

// A zip that is no station file of the station asked for never reaches the
// cache; the copy there stays.
TEST(DownloadCache, AnArchiveIsKeptOnlyWhenItReadsAsTheStationsFile)
{
    const std::string id = "USM00072403";
    std::string lying = testzip::StationZip(id);
    lying[lying.find(std::string("PK\1\2", 4)) + 42] = '\x05';  // the directory names another place
    const std::pair<std::string, const char*> bodies[] = {
        {lying, "damaged"},
        {testzip::Zip({{"a.txt", "garbage, no soundings\n"}}), "no sounding data"},
        {testzip::Zip({{"a.txt", ""}}), "an empty file"},
        {testzip::Zip({{"a.html", testfiles::Slurp(PROFILORA_DATA_DIR "/wyoming_94610_2016_01.html")}}),
         "a Wyoming file, not the IGRA station file of USM00072403"},
        {testzip::StationZip(id, testzip::IgraLaunch(id) + testzip::IgraLaunch("ASM00094610", "2016 01 02 00")),
         "launches of ASM00094610"},
        {testzip::Zip({{"a.txt", testzip::IgraLaunch(id)}}, 12), "damaged"},
        {testzip::Zip({{"a.txt", testzip::IgraLaunch(id)}}, 8, 1), "cannot be read"},
    };
    for (const auto& [body, message] : bodies) {
        SCOPED_TRACE(message);
        QTemporaryDir temp;
        const std::string dir = temp.path().toStdString() + "/";
        const TFetchResult result =
            Fetch(dir, [&body](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 200, "", body); });
        EXPECT_EQ(result.Failure, TFailure::BadBody) << result.Message;
        EXPECT_NE(result.Message.find(message), std::string::npos) << result.Message;
        EXPECT_TRUE(Contents(dir).empty());
    }
}

}  // namespace

namespace {

// A server too slow to finish is given up after the floor's window, or after
// the overall limit; a good cached copy then stands in, as for a server that
// cannot be reached. The listing of this year's files too.
TEST(DownloadLimits, ASlowServerIsGivenUpAndTheCachedCopyStandsIn)
{
    struct Row {
        const char* Name;
        TPeriod Period;
        int Piece, IntervalMs;  // the trickle
        const char* Message;
    };
    const Row rows[] = {
        {"one byte at a time", TPeriod::WholeRecord, 1, 50, "bytes came in the last 1 second, less than 64 KiB"},
        {"fast enough, but forever", TPeriod::WholeRecord, 32768, 20, "still running after 2 seconds"},
        {"this year's listing, one byte at a time", TPeriod::ThisYear, 1, 50, "too slow"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        for (const bool cached : {false, true}) {
            QTemporaryDir temp;
            const std::string dir = temp.path().toStdString() + "/";
            const std::string path = dir + StationFileName("USM00072403", r.Period, 2016);
            if (cached) {
                testfiles::Put(path, Station());
                testfiles::Put(path + ".meta", kMeta);
            }
            TStationRequest request;
            request.Period = r.Period;
            request.Limits.WindowMs = 1000;
            request.Limits.OverallMs = 2000;
            const TFetchResult result = Fetch(
                dir,
                [&r](QTcpSocket& S, const TSeen&) {
                    const std::string body = "PK\3\4" + std::string(8 << 20, 'x');
                    TLocalHttpServer::Trickle(S, body, std::size_t(r.Piece), r.IntervalMs, body.size());
                },
                request);
            EXPECT_EQ(result.Ok, cached) << result.Message;
            EXPECT_EQ(result.Offline, cached);
            EXPECT_EQ(result.Failure, TFailure::TimedOut);
            EXPECT_NE(result.Message.find(r.Message), std::string::npos) << result.Message;
        }
    }
}

}  // namespace

namespace {

// Inside the cache a name is replaced itself: a link there never has what
// it names replaced, a FIFO is refused without blocking, and a read-only copy
// without its ".meta" is replaced like any other.
TEST(DownloadCache, TheCacheReplacesItsOwnNamesOnly)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/igra/";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string path = dir + "USM00072403-data.txt.zip";
    const std::string outside = temp.path().toStdString() + "/outside";
    for (const std::string& name : {path, path + ".meta"}) {
        SCOPED_TRACE(name);
        testfiles::Put(outside, "the user's own file");
        QFile::remove(QString::fromStdString(path));
        QFile::remove(QString::fromStdString(path + ".meta"));
        ASSERT_EQ(::symlink(outside.c_str(), name.c_str()), 0);
        EXPECT_TRUE(Fetch(dir, Ok200).Ok);
        EXPECT_EQ(testfiles::Slurp(outside), "the user's own file");
        EXPECT_TRUE(QFileInfo(QString::fromStdString(name)).isFile() &&
                    !QFileInfo(QString::fromStdString(name)).isSymLink());
        EXPECT_TRUE(testfiles::Slurp(path) == Station());
    }

    QFile::remove(QString::fromStdString(path + ".meta"));
    testfiles::Put(path, testzip::StationZip("USM00072403"));
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(Fetch(dir, Ok200).Ok);
    EXPECT_TRUE(testfiles::Slurp(path) == Station());

    QFile::remove(QString::fromStdString(path));
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const TFetchResult fifo = Fetch(dir, Ok200);
    EXPECT_FALSE(fifo.Ok);
    EXPECT_NE(fifo.Message.find(path + ": it is not a regular file"), std::string::npos) << fifo.Message;
}

// On a full disk the complete old copy stands in, told with a note.
TEST(DownloadCache, OnAFullDiskTheOldCopyStandsIn)
{
    platform::FaultyFileSystem full;
    full.FailWrite = true;
    full.FailWriteCode = ENOSPC;
    const platform::ScopedPlatform guard(nullptr, nullptr, &full);
    for (const bool cached : {false, true}) {
        QTemporaryDir temp;
        const std::string dir = temp.path().toStdString() + "/";
        const std::string older = testzip::StationZip("USM00072403");
        if (cached) testfiles::Put(dir + "USM00072403-data.txt.zip", older);
        const TFetchResult result = Fetch(dir, Ok200);
        EXPECT_EQ(result.Ok, cached) << result.Message;
        EXPECT_EQ(result.Offline, cached);
        EXPECT_EQ(result.Failure, TFailure::DiskFull);
        EXPECT_NE(result.Message.find("disk is full (" + dir), std::string::npos) << result.Message;
        EXPECT_EQ(Contents(dir).size(), cached ? 1u : 0u);
    }
}

// A ".meta" that cannot be written is told, and no validators of the old
// copy stay beside the new one.
TEST(DownloadCache, AMetaFileThatCannotBeWrittenIsTold)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    QDir().mkpath(QString::fromStdString(dir + "USM00072403-data.txt.zip.meta"));
    const TFetchResult result = Fetch(dir, Ok200);
    EXPECT_TRUE(result.Ok);
    EXPECT_NE(result.Message.find("The file is kept, but cannot write"), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find("the next download fetches it whole again"), std::string::npos);
}

// Signals that end the process remove its partial download first; the
// partial downloads of processes that have ended are swept when the cache is
// opened.
TEST(DownloadCache, PartialFilesDoNotOutliveTheirProcess)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string part = dir + ".pf1-0.part";
        testfiles::Put(part, "partial");
        const pid_t child = ::fork();
        if (child == 0) {
            TPartGuard guard;
            guard.Arm(part);
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(part))) << signal;
    }

    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = ".pf" + std::to_string(ended) + "-3.part";
    const std::string alive = ".pf" + std::to_string(::getpid()) + "-999.part";
    testfiles::Put(dir + dead, "partial");
    testfiles::Put(dir + alive, "partial");
    EXPECT_TRUE(Fetch(dir, Ok200).Ok);
    const auto files = Contents(dir);
    EXPECT_FALSE(files.count(dead));
    EXPECT_TRUE(files.count(alive));
}

// Without HOME and XDG_CACHE_HOME (cron, services) the cache is in the
// user's home folder as the password database gives it.
TEST(DownloadCache, WithoutHomeTheCacheIsInTheUsersHome)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const std::string xdgValue = xdg ? xdg : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_CACHE_HOME");
    const std::string directory = CacheDirectory();
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    if (xdg) ::setenv("XDG_CACHE_HOME", xdgValue.c_str(), 1);
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user && user->pw_dir);
    EXPECT_EQ(directory,
              std::string(user->pw_dir) + (std::string(user->pw_dir) == "/" ? "" : "/") + ".cache/profilora/igra/");
}

// No message shows the password of the archive's address; addresses that
// cannot be asked are told as such.
TEST(DownloadMessages, AddressesAreToldWithoutTheirPassword)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    TLocalHttpServer server;
    const std::string withPassword = "http://user:s3cret@" + server.Base().substr(7);
    const std::function<void(QTcpSocket&, const TSeen&)> answers[] = {
        [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 500, "", ""); },
        [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 404, "", ""); },
        [](QTcpSocket& S, const TSeen&) { S.disconnectFromHost(); },
        [](QTcpSocket& S, const TSeen&) {
            TLocalHttpServer::Reply(S, 302, "Location: https://user:s3cret@127.0.0.1:1/\r\n", "");
        },
    };
    for (const auto& answer : answers) {
        TStationRequest request;
        request.Base = withPassword;
        const TFetchResult result = Fetch(dir, answer, request, &server);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Message.find("s3cret"), std::string::npos) << result.Message;
    }
    const std::pair<std::string, const char*> bad[] = {
        {"http://[::1/",
         "The archive's address http://[::1/ ([Sources] IGRA in the settings) is not a valid web address."},
        {"file:///srv/igra/",
         "The archive's address file:///srv/igra/ ([Sources] IGRA in the settings) is not an http or https address."},
        {"http://user:s3cret@[::1/", "The archive's address http://[::1/"},
    };
    for (const auto& [base, message] : bad) {
        TStationRequest request;
        request.Base = base;
        EXPECT_EQ(Fetch(dir, nullptr, request).Message.substr(0, std::strlen(message)), message);
    }
}

// The listing of this year's files failing is told as such, not as a
// missing file.
TEST(DownloadMessages, TheListingAndTheFolderAreNamed)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/";
    TStationRequest thisYear;
    thisYear.Period = TPeriod::ThisYear;
    const TFetchResult listing = Fetch(
        dir, [](QTcpSocket& S, const TSeen&) { TLocalHttpServer::Reply(S, 500, "", ""); }, thisYear);
    EXPECT_NE(listing.Message.find("Cannot find this year's file of USM00072403: the listing of http://127.0.0.1:"),
              std::string::npos)
        << listing.Message;
    EXPECT_NE(listing.Message.find("failed: the server answered 500"), std::string::npos) << listing.Message;
}

}  // namespace
