/*
 * Checks that the loader finds resources below its data root, shares one object per path and
 * refuses paths that lead outside. The fixture writes a small data tree, points the loader at it
 * and registers a reader that counts its calls in g_builds. A load resolves the path, runs the
 * reader if nothing is cached, and returns the cached object from then on. Roots and cache belong
 * to the process, so TearDown clears both.
 */
#include "engine/core/resource_loader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// Keeps the raw file text, so a test can tell from the object which file was read.
struct TextResource : Resource {
    std::string text;
    const char* resource_kind() const override { return "Text"; }
};

// Atomic because the reader may run on a loading thread. It keeps counting across tests, so a test
// that checks it sets it to zero first.
std::atomic<int> g_builds{0};

class ResourceLoaderTest : public ::testing::Test {
protected:
    TempDir tmp;
    void SetUp() override {
        fs::make_dir_recursive(tmp.file("data/actors/objects"));
        fs::write_file_atomic(tmp.file("data/actors/objects/Stone.json"), "stone");
        fs::make_dir_recursive(tmp.file("data/global"));
        fs::write_file_atomic(tmp.file("data/global/notes.txt"), "notes");
        fs::write_file_atomic(tmp.file("data/global/broken.txt"), "broken");
        // This file really exists beside the data folder, so a load of ../secret.txt can only fail
        // because the path is refused.
        fs::write_file_atomic(tmp.file("secret.txt"), "outside");
        ResourceLoader::set_data_roots({tmp.file("data")});
        // An object cached under an earlier root could otherwise answer for the same path.
        ResourceLoader::clear_cache();
        ResourceLoader::add_format_loader({"json", "txt"},
                                          [](const std::string&, const std::string& file, Error& err) -> ResourcePtr {
                                              ++g_builds;
                                              std::string text;
                                              err = fs::read_file(file, text);
                                              // A file containing the word broken stands for
                                              // damaged data; a failed read is reported with the
                                              // same error.
                                              if (err != Error::OK || text == "broken") {
                                                  err = Error::ERR_FILE_CORRUPT;
                                                  return nullptr;
                                              }
                                              auto r = std::make_shared<TextResource>();
                                              r->text = text;
                                              return r;
                                          });
    }
    void TearDown() override {
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({});
    }
};

}  // namespace

TEST_F(ResourceLoaderTest, SamePathSameObjectAndPathsStayInsideTheDataFolder) {
    // The path has no extension; the loader finds Stone.json through the registered ones.
    auto stone = ResourceLoader::load_as<TextResource>("actors/objects/Stone");
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->text, "stone");
    EXPECT_EQ(stone->get_path(), "actors/objects/Stone");
    EXPECT_EQ(ResourceLoader::load("actors/objects/Stone"), stone);
    EXPECT_EQ(ResourceLoader::load("res://actors/objects/Stone"), stone);
    EXPECT_TRUE(ResourceLoader::has_cached("actors/objects/Stone"));

    log::Capture capture;
    struct Case {
        const char* path;
        Error err;
    };
    const Case cases[] = {{"actors/objects/Missing", Error::ERR_FILE_NOT_FOUND},
                          {"../secret.txt", Error::ERR_FILE_NOT_FOUND},
                          {"global/../../secret.txt", Error::ERR_FILE_NOT_FOUND},
                          {"/etc/passwd", Error::ERR_FILE_NOT_FOUND},
                          {"global/broken.txt", Error::ERR_FILE_CORRUPT}};
    for (const auto& c : cases) {
        Error err = Error::OK;
        EXPECT_EQ(ResourceLoader::load(c.path, &err), nullptr) << c.path;
        EXPECT_EQ(err, c.err) << c.path;
        // exists looks for the file without judging its content: broken.txt exists although
        // loading it fails.
        EXPECT_EQ(ResourceLoader::exists(c.path), c.err != Error::ERR_FILE_NOT_FOUND) << c.path;
    }
    EXPECT_TRUE(capture.contains("actors/objects/Missing"));
    std::string text;
    EXPECT_EQ(ResourceLoader::read_file("global/notes.txt", text), Error::OK);
    EXPECT_EQ(text, "notes");
    EXPECT_EQ(ResourceLoader::read_file("../secret.txt", text), Error::ERR_FILE_NOT_FOUND);
}

TEST_F(ResourceLoaderTest, ConcurrentLoadsOfOnePathBuildItOnce) {
    g_builds = 0;
    // The vector has its full size before the threads start, so each thread writes its own element
    // without a lock.
    std::vector<ResourcePtr> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = ResourceLoader::load("global/notes.txt"); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(g_builds.load(), 1);
    for (const auto& r : got) EXPECT_EQ(r, got[0]);
    // Eight null pointers would also be equal to each other, so one of them is checked for an
    // object.
    ASSERT_TRUE(got[0]);
}
