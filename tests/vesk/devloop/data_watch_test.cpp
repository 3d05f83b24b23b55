// The watch over a game's data/: which changes count, and how a burst of them settles into one
// reload. Times are given explicitly; inotify queues an event during the call that made it.
#include "vesk/devloop/data_watch.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/process.h"

namespace {

// A game folder with data/wrap.lua.
struct Game {
  Game() : folder(MakeTempDir()), data(folder + "/data") { WriteFile(data + "/wrap.lua", "--"); }
  std::string folder, data;
};

// Whether the watch reports a settled change within a second after `now`, asked every 10 ms
// as a frame loop would.
bool SettlesAfter(DataWatch* watch, int now) {
  for (int t = now; t <= now + 1000; t += 10)
    if (watch->ChangesSettled(t)) return true;
  return false;
}

TEST(DataWatch, EachWayOfSavingCountsAndScratchFilesDoNot) {
  struct Case {
    const char* what;
    std::function<void(const std::string& data)> save;
    bool counts;
  } cases[] = {
      {"written in place", [](const std::string& d) { WriteFile(d + "/wrap.lua", "v2"); }, true},
      {"renamed into place",
       [](const std::string& d) {
         WriteFile(d + "/.wrap.lua.tmp", "v2");
         rename((d + "/.wrap.lua.tmp").c_str(), (d + "/wrap.lua").c_str());
       },
       true},
      {"old file kept as a backup, new one written",
       [](const std::string& d) {
         rename((d + "/wrap.lua").c_str(), (d + "/wrap.lua~").c_str());
         WriteFile(d + "/wrap.lua", "v2");
         unlink((d + "/wrap.lua~").c_str());
       },
       true},
      {"deleted", [](const std::string& d) { unlink((d + "/wrap.lua").c_str()); }, true},
      {"new file in a new folder",
       [](const std::string& d) { WriteFile(d + "/level/one.lua", "-- level"); }, true},
      {"vim's swap file", [](const std::string& d) { WriteFile(d + "/.wrap.lua.swp", "x"); },
       false},
      {"emacs' autosave", [](const std::string& d) { WriteFile(d + "/#wrap.lua#", "x"); }, false},
      {"a backup alone", [](const std::string& d) { WriteFile(d + "/wrap.lua~", "x"); }, false},
      {"a file beside data/", [](const std::string& d) { WriteFile(d + "/../notes.txt", "x"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game game;
    DataWatch watch(game.data);
    EXPECT_FALSE(watch.ChangesSettled(0));
    c.save(game.data);
    EXPECT_EQ(SettlesAfter(&watch, 0), c.counts);
  }
}

TEST(DataWatch, ABurstSettlesOnceWhenItHasBeenQuietForTheSettleTime) {
  Game game;
  DataWatch watch(game.data);
  // Ten saves 10 ms apart, the watch asked once a frame in between.
  for (int i = 0; i < 10; ++i) {
    WriteFile(game.data + "/wrap.lua", "v" + std::to_string(i));
    EXPECT_FALSE(watch.ChangesSettled(i * 10));
  }
  EXPECT_FALSE(watch.ChangesSettled(90 + DataWatch::kSettleMs - 1));
  EXPECT_TRUE(watch.ChangesSettled(90 + DataWatch::kSettleMs));
  EXPECT_FALSE(SettlesAfter(&watch, 200));  // the burst is handled
}

TEST(DataWatch, FoldersMadeLaterAreWatchedToo) {
  Game game;
  DataWatch watch(game.data);
  ASSERT_EQ(mkdir((game.data + "/level").c_str(), 0755), 0);
  EXPECT_TRUE(SettlesAfter(&watch, 0));
  WriteFile(game.data + "/level/one.lua", "-- level");
  EXPECT_TRUE(SettlesAfter(&watch, 2000));
}

TEST(DataWatch, DataMadeAnewOrOnlyLaterIsWatched) {
  Game game;
  const std::string moved = game.folder + "/old-data";
  DataWatch watch(game.data);
  ASSERT_EQ(rename(game.data.c_str(), moved.c_str()), 0);
  EXPECT_TRUE(SettlesAfter(&watch, 0));
  WriteFile(moved + "/wrap.lua", "-- no longer the game's");
  EXPECT_FALSE(SettlesAfter(&watch, 2000));
  WriteFile(game.data + "/wrap.lua", "-- a new data/");
  EXPECT_TRUE(SettlesAfter(&watch, 4000));
  WriteFile(game.data + "/wrap.lua", "-- and a save in it");
  EXPECT_TRUE(SettlesAfter(&watch, 6000));

  DataWatch later(game.folder + "/not-yet");
  WriteFile(game.folder + "/not-yet/wrap.lua", "-- made after the watch began");
  EXPECT_TRUE(SettlesAfter(&later, 0));
}

}  // namespace
