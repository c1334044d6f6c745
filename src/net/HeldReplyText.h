#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The large replies the program holds, from their first byte taken off the network until the value made
// of them is delivered (the records a text makes take about its room). A reply waits to take more while
// what is held is at or above the cap, unless it came first of those held: a long day's lists asked
// together (or any large replies while the readers are behind) are then held one after the other rather
// than all at once, and since the first always goes on, no two wait for each other. Used from any thread.
class HeldReplyText : public std::enable_shared_from_this<HeldReplyText> {
public:
    explicit HeldReplyText(std::size_t capBytes) : cap_(capBytes) {}

    // One reply's text in the line; it leaves the line when destroyed.
    class Place {
    public:
        Place(std::shared_ptr<HeldReplyText> line, std::uint64_t ticket) : line_(std::move(line)), ticket_(ticket) {}
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        // What it holds now.
        void hold(std::size_t bytes);
        // Whether it may take more off the network.
        bool mayTake() const;

    private:
        std::shared_ptr<HeldReplyText> line_;
        std::uint64_t ticket_;
    };

    // A reply known to be large joins the line, last.
    std::shared_ptr<Place> enter();
    std::size_t held() const;
    // Runs, on the thread that let text go and under the line's lock (so it may only post), each time
    // a reply leaves the line: those waiting may go on. An empty one stops it.
    void onLeave(std::function<void()> left);

private:
    const std::size_t cap_;
    mutable std::mutex mutex_;
    std::uint64_t lastTicket_ = 0;
    // By ticket, in the order they came.
    std::map<std::uint64_t, std::size_t> held_;
    std::size_t total_ = 0;
    std::function<void()> left_;
};
