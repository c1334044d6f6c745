/*
 * Counts the bytes each reply holds, and their sum, under one mutex shared by the line and its
 * places. A place enters with a growing ticket, reports its size through `hold`, and gives its
 * bytes back when destroyed.
 */
#include "net/HeldReplyText.h"

std::shared_ptr<HeldReplyText::Place> HeldReplyText::enter() {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t ticket = ++lastTicket_;
    held_.emplace(ticket, 0);
    return std::make_shared<Place>(shared_from_this(), ticket);
}

std::size_t HeldReplyText::held() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

void HeldReplyText::onLeave(std::function<void()> left) {
    const std::lock_guard<std::mutex> lock(mutex_);
    left_ = std::move(left);
}

HeldReplyText::Place::~Place() {
    HeldReplyText& line = *line_;
    const std::lock_guard<std::mutex> lock(line.mutex_);
    const auto found = line.held_.find(ticket_);
    line.total_ -= found->second;
    line.held_.erase(found);
    if (line.left_) line.left_();
}

void HeldReplyText::Place::hold(std::size_t bytes) {
    HeldReplyText& line = *line_;
    const std::lock_guard<std::mutex> lock(line.mutex_);
    std::size_t& mine = line.held_.at(ticket_);
    // `bytes` replaces the old amount: with 100 in total and 30 of them mine, hold(50) gives 100 -
    // 30 + 50 = 120.
    line.total_ = line.total_ - mine + bytes;
    mine = bytes;
}

bool HeldReplyText::Place::mayTake() const {
    const HeldReplyText& line = *line_;
    const std::lock_guard<std::mutex> lock(line.mutex_);
    // The map is sorted by ticket, so its first entry is the earliest reply still held.
    return line.total_ < line.cap_ || line.held_.begin()->first == ticket_;
}
