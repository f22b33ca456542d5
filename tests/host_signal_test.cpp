// Typed signals: scoped connections, and emits that survive what their slots do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/signal.hpp"
#include "host/slot_map.hpp"

namespace {

using ::testing::ElementsAre;

TEST(Signal, SlotsRunInConnectionOrderWhileTheirConnectionLives) {
    host::Signal<int> s;
    std::vector<std::string> got;
    host::Connection a = s.connect([&](int v) { got.push_back("a" + std::to_string(v)); });
    {
        host::Connection b = s.connect([&](int v) { got.push_back("b" + std::to_string(v)); });
        s.emit(1);
    }
    s.emit(2);
    a.disconnect();
    s.emit(3);
    EXPECT_THAT(got, ElementsAre("a1", "b1", "a2"));
    EXPECT_EQ(s.size(), 0u);
}

TEST(Signal, WhatSlotsDoDuringAnEmit) {
    // A slot that connects another (it runs from the next emit on), one that disconnects a later
    // slot (skipped at once), and one that disconnects itself.
    host::Signal<> s;
    std::vector<std::string> got;
    std::vector<host::Connection> extra;
    host::Connection later;
    host::Connection self;
    host::Connection first = s.connect([&] {
        got.push_back("first");
        if (extra.empty()) extra.push_back(s.connect([&] { got.push_back("added"); }));
        later.disconnect();
    });
    self = s.connect([&] {
        got.push_back("self");
        self.disconnect();
    });
    later = s.connect([&] { got.push_back("later"); });
    s.emit();
    s.emit();
    EXPECT_THAT(got, ElementsAre("first", "self", "first", "added"));
}

TEST(Signal, ConnectionsAndSignalsGoInAnyOrder) {
    host::Connection c;
    {
        host::Signal<> s;
        c = s.connect([] {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();  // nothing left to disconnect from: a no-op

    // A slot may destroy the very signal that is emitting.
    auto owned = std::make_optional<host::Signal<>>();
    int runs = 0;
    host::Connection gone = owned->connect([&] {
        ++runs;
        owned.reset();
    });
    owned->emit();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(gone.connected());
}

TEST(SlotMap, AFreedSlotsIdReadsAbsentEvenOnceTheSlotIsReused) {
    host::SlotMap<std::string> m;
    const host::SlotId a = m.insert("a");
    m.erase(a.index);
    const host::SlotId b = m.insert("b");
    EXPECT_EQ(b.index, a.index);
    EXPECT_EQ(m.get(a), nullptr);
    ASSERT_NE(m.get(b), nullptr);
    EXPECT_EQ(*m.get(b), "b");
    EXPECT_EQ(m.get(host::SlotId{}), nullptr);
    EXPECT_EQ(m.get(host::SlotId{99, 1}), nullptr);
    EXPECT_EQ(m.size(), 1u);
}

}  // namespace
