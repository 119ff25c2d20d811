// Work posted from other threads runs on the main thread, in order, at the next frame; and
// lifecycle listeners hear each real change once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/main_thread_queue.h"

TEST(MainThreadQueue, WorkFromOtherThreadsRunsOnTheMainThreadInOrderAtTheNextFrame) {
    engine::Engine engine;
    std::vector<int> ran;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                engine.mainThread().post([&, t, i] {
                    allOnMain = allOnMain && engine.mainThread().onMainThread();
                    ran.push_back(t * 100 + i);
                });
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before a frame";
    EXPECT_EQ(engine.mainThread().pending(), 200u);
    engine.tick(1.0f / 60.0f);
    ASSERT_EQ(ran.size(), 200u);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < 4; ++t) {  // each thread's items keep their order
        int last = -1;
        for (int v : ran)
            if (v / 100 == t) {
                EXPECT_GT(v, last);
                last = v;
            }
    }
}

TEST(MainThreadQueue, WorkPostedWhileRunningWaitsForTheNextFrame) {
    engine::MainThreadQueue q;
    int runs = 0;
    q.post([&] {
        ++runs;
        q.post([&] { ++runs; });
    });
    q.run();
    EXPECT_EQ(runs, 1);
    q.run();
    EXPECT_EQ(runs, 2);
}

TEST(AppLifecycle, ListenersHearEachRealChangeOnce) {
    engine::AppLifecycle life;
    std::vector<engine::AppState> heard;
    int id = life.subscribe([&](engine::AppState s) { heard.push_back(s); });
    life.raise(engine::AppState::Foreground);  // already there
    life.raise(engine::AppState::Background);
    life.raise(engine::AppState::Background);
    life.raise(engine::AppState::Foreground);
    EXPECT_EQ(heard, (std::vector{engine::AppState::Background, engine::AppState::Foreground}));
    life.unsubscribe(id);
    life.raise(engine::AppState::Background);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(life.state(), engine::AppState::Background);
}
