// Seeds: stored objects of the two stand-in classes, a nested one, an id
// without a factory and an id beyond the table.
#include <vector>

#include "support/SeedWriter.h"

namespace {

void Put(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> event;
    Put(event, 65);
    Put(event, 1);
    Put(event, 2);
    Put(event, 7);
    Put(event, 8);
    w.Add("event", event);
    std::vector<uint8_t> task;
    Put(task, 64);
    Put(task, 2);
    Put(task, 1);
    task.insert(task.end(), event.begin(), event.end());
    task.insert(task.end(), event.begin(), event.end());
    w.Add("task-with-event", task);
    std::vector<uint8_t> wrong;
    Put(wrong, 64);
    Put(wrong, 2);
    Put(wrong, 1);
    Put(wrong, 64);  // a task where an event belongs
    Put(wrong, 2);
    Put(wrong, 0);
    w.Add("wrong-class", wrong);
    std::vector<uint8_t> placeholder;
    Put(placeholder, 57);
    w.Add("placeholder", placeholder);
    std::vector<uint8_t> beyond;
    Put(beyond, 74);
    w.Add("beyond", beyond);
    return w.Finish();
}
