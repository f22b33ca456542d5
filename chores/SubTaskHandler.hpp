#pragma once
// One sub-task of a chore. Level data binds the chore components' completion events to
// _SubTaskComplete; the sub-task reports itself to the controller and goes away.
#include <string>

#include "host/host.hpp"

class SubTaskHandler : public host::Component {
public:
    int _SubTask_ID = 0;
    std::string SubTaskText;
    host::Ref<host::Object> MiniMapItem;

    void _SubTaskComplete();
    /// Completes the whole chore five seconds later.
    void Success();
    /// Completes the whole chore now, whatever sub-tasks remain.
    void CheckProgress();
    void on_destroy() override;

    static void describe(host::TypeBuilder<SubTaskHandler>& t);
};
