#pragma once

// Every reply record the client reads, one entry each, shared by the fuzz targets of replies: the
// first byte of an input picks the record. A new record is one line of the table.

#include <cstddef>
#include <memory>

#include "model/Json.h"

namespace replyRecordTable {

// Reads the record from a parsed reply (or none) as the client's readers do, and writes a record
// that reads back out; nothing when it does not read.
using Read = std::shared_ptr<void> (*)(const json::Object* root);

std::size_t size();
Read at(std::size_t index);

}  // namespace replyRecordTable
