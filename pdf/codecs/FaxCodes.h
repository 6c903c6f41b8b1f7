#pragma once

// The code tables of fax coding (ITU-T T.4, 4.1 and 4.2): white and black run lengths
// (terminating codes 0-63, make-up codes 64-1728, the extended make-up codes 1792-2560
// shared by both colours) and the two-dimensional mode codes, as lookup tables indexed by
// the next kRunBits (runs) or kModeBits (modes) bits. Built once, read-only afterwards.

#include <cstdint>

namespace qv {

struct FaxCode {
  uint8_t length = 0;  // bits of the code; 0: no code starts with these bits
  int16_t value = 0;   // the run length, or a FaxMode
};

enum FaxMode : int16_t {
  kFaxPass,
  kFaxHorizontal,
  kFaxV0,
  kFaxVR1,
  kFaxVR2,
  kFaxVR3,
  kFaxVL1,
  kFaxVL2,
  kFaxVL3,
  kFaxExtension,
};

inline constexpr int kFaxRunBits = 13;
inline constexpr int kFaxModeBits = 7;

struct FaxTables {
  FaxCode white[1 << kFaxRunBits];
  FaxCode black[1 << kFaxRunBits];
  FaxCode mode[1 << kFaxModeBits];
};

const FaxTables& faxTables();

}  // namespace qv
