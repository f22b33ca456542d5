// Weak references to world objects and components: they stay good while the target lives (a
// destroyed object is usable until the frame ends), then read as absent for ever, even once the
// slot is taken by a new object.
#include <gtest/gtest.h>

#include <vector>

#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Ref;
using host_test::Probe;

class Handles : public host_test::Traced {};

TEST_F(Handles, NullRefsReadAbsent) {
    EXPECT_FALSE(Ref<Object>());
    EXPECT_EQ(Ref<Object>(nullptr).get(), nullptr);
    EXPECT_EQ(Ref<Probe>(static_cast<Probe*>(nullptr)).get(), nullptr);
    EXPECT_EQ(Ref<Object>(), Ref<Object>(nullptr));
}

TEST_F(Handles, DestroyedObjectStaysUsableUntilTheFrameEnds) {
    Probe& p = probe("Crate");
    Object& crate = p.object();
    Ref<Object> obj(&crate);
    Ref<Probe> comp(&p);
    std::vector<Ref<Object>> list{obj, obj};
    p.on["tick"] = [&](Probe& self) {
        self.runtime().destroy(self.object());
        // Later in the same frame everything still reads as present.
        EXPECT_TRUE(obj);
        EXPECT_TRUE(comp);
        EXPECT_TRUE(list[1]);
        EXPECT_TRUE(obj->destroy_queued());
        EXPECT_EQ(obj->name(), "Crate");
        EXPECT_EQ(obj->get_component<Probe>(), &self);
    };
    p.on["gui"] = [&](Probe&) { EXPECT_TRUE(comp) << "still live for the rest of the frame"; };
    rt.step(0.25);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    for (const auto& r : list)
        EXPECT_EQ(r.get(), nullptr);
    EXPECT_EQ(rt.find("Crate"), nullptr);
}

TEST_F(Handles, DestroyingAnObjectClearsRefsToItsSubtree) {
    Object& root = rt.create_object("Shelf");
    Object& mid = rt.create_object("Board", &root);
    Probe& leaf = probe("Book", &mid);
    Ref<Object> mid_ref(&mid);
    Ref<Probe> leaf_ref(&leaf);
    Ref<Object> root_ref(&root);
    rt.destroy(mid);
    EXPECT_TRUE(leaf_ref);
    rt.step(0.25);
    EXPECT_FALSE(mid_ref);
    EXPECT_FALSE(leaf_ref);
    ASSERT_TRUE(root_ref);
    EXPECT_EQ(root.child_count(), 0u);
}

TEST_F(Handles, DestroyingOneComponentLeavesTheObject) {
    Object& o = rt.create_object("Lamp");
    Probe& a = o.add_component<Probe>();
    Probe& b = o.add_component<Probe>();
    Ref<Probe> a_ref(&a), b_ref(&b);
    rt.destroy(a);
    rt.step(0.25);
    EXPECT_FALSE(a_ref);
    ASSERT_TRUE(b_ref);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.get_component<Probe>(), &b);
}

TEST_F(Handles, AReusedSlotDoesNotReviveAnOldRef) {
    Object& first = rt.create_object("Old");
    Probe& first_probe = first.add_component<Probe>();
    const auto obj_slot = first.handle_index();
    const auto comp_slot = first_probe.handle_index();
    Ref<Object> old_obj(&first);
    Ref<Probe> old_comp(&first_probe);
    rt.destroy(first);
    rt.step(0.25);

    Object& second = rt.create_object("New");
    Probe& second_probe = second.add_component<Probe>();
    // The freed slots are taken again (in some order); the old Refs must not see the newcomers.
    ASSERT_TRUE(
        (second.handle_index() == obj_slot || second.handle_index() == comp_slot) &&
        (second_probe.handle_index() == obj_slot || second_probe.handle_index() == comp_slot))
        << "test premise: the freed slots are reused";
    EXPECT_FALSE(old_obj);
    EXPECT_FALSE(old_comp);
    EXPECT_NE(Ref<Object>(&second), old_obj);
    EXPECT_EQ(Ref<Object>(&second).get(), &second);
    EXPECT_EQ(Ref<Probe>(&second_probe).get(), &second_probe);
}

TEST_F(Handles, RefsToAComponentSeenThroughItsBaseType) {
    Probe& p = probe("Fan");
    Ref<host::Component> base(&p);
    EXPECT_EQ(base.get(), &p);
    EXPECT_EQ(base.as_unchecked<Probe>().get(), &p);
    rt.destroy(p.object());
    rt.step(0.25);
    EXPECT_FALSE(base);
}

}  // namespace
