#pragma once

// Bounds that keep damaged or hostile files from growing the document's tables, recursion
// and loops without end. Each value is far above anything a real file needs, so no sound
// file reads differently because of them.

#include <cstdint>

#include "pdf/core/Limits.h"

namespace qv {

// The highest object number the table accepts is kMaxObjectNumber (pdf/core/Limits.h); a
// definition line for object 999999999 is ignored instead of growing the table to gigabytes.

// Sections followed along the Prev chain. Incremental updates rarely exceed a few dozen;
// a chain that loops is caught earlier by remembering the offsets already read.
constexpr int kMaxXrefSections = 4096;

// Entries the cross-reference table holds: a table grows only as far as the file could
// define objects. A classic entry takes 20 bytes of the file; an entry of a compressed
// cross-reference stream or an object inside an object stream takes far fewer, but no real
// file defines an object for every two bytes it holds. The constant part lets small
// hand-made files define objects freely.
constexpr int64_t kMinTableEntries = 65536;
constexpr int64_t kFileBytesPerTableEntry = 2;

// Bytes per field of a cross-reference stream's W array: eight bytes hold any file offset.
constexpr int kMaxXRefFieldWidth = 8;

// Decoded bytes of one object stream. Writers keep object streams to some hundred objects
// (tens of kilobytes); a larger one is read no further than this.
constexpr size_t kMaxObjectStreamBytes = size_t{32} << 20;

// Memory each of the table's caches (fetched objects, decoded object streams) may hold, as
// estimated per entry; an object stream larger than this (up to kMaxObjectStreamBytes) is
// kept alone. A document whose objects need more is read again from the file as needed. A page
// seldom needs more than a few hundred kilobytes of parsed objects (its dictionary, resources,
// fonts' dictionaries and widths), so this keeps every shared object of a page and its neighbours
// while memory stays flat however many pages a document has: a page's own objects are fetched once,
// and a long document would otherwise keep them all (some 350 bytes per object, thirty objects a
// page for a typical generated document).
constexpr size_t kMaxObjectCacheBytes = size_t{8} << 20;

// Lines of the file read by the rebuild scan are cut into pieces of this size (a longer line
// is read as several), as the scan only looks at the start of each line.
constexpr int kRebuildLineSize = 256;

// Levels of the page tree walked below the root. Balanced trees of millions of pages are
// about ten levels deep; a deeper chain of nodes is cut off (its pages are dropped).
constexpr int kMaxPageTreeDepth = 256;

// Pages collected from one tree. The capacity hint from Count is clamped to this as well,
// so a hostile Count never reaches the allocation.
constexpr int32_t kMaxPages = 1000000;

// Levels of a name tree searched for a named destination.
constexpr int kMaxNameTreeDepth = 64;

}  // namespace qv
