#pragma once
// The dustbin: where the DVDs go. A DVD lying free that enters is put at the bin's centre and
// counted on every entry; one that tries to leave while still lying free is put back there, so
// only picking it up takes it out.
#include "chores/DropZone.hpp"

class DustbinManager final : public DropZone {
public:
    DustbinManager() : DropZone({}) {}

    host::Event OnMaxDVD;
    int DVDCount = 0;
    host::Ref<host::Object> BinCentre;  // the bin's centre point

    void on_trigger_exit(host::Collider& other) override;

    static void describe(host::TypeBuilder<DustbinManager>& t);

private:
    int MaxDVD = 1;

    std::vector<Wanted> wanted() override;
    void free_entered(host::Object& thing) override;
    /// Puts the thing at the bin's centre (nowhere without one).
    void snap(host::Object& thing) const;
};
