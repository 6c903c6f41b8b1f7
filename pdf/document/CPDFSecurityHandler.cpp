#include "pdf/document/CPDFSecurityHandler.h"

#include <cstdarg>
#include <cstdio>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Reports the message and records it as the reason the file cannot be opened.
[[gnu::format(printf, 3, 4)]] EncryptionCheck fail(EncryptionFailure failure, const char* reason,
                                                   const char* fmt, ...) {
  char message[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  reportError(-1, "%s", message);
  EncryptionCheck check;
  check.failure = failure;
  check.reason = std::string(reason) + " (" + message + ")";
  return check;
}

EncryptionCheck withState(const EncryptionState& state) {
  EncryptionCheck check;
  check.state = state;
  return check;
}

EncryptionCheck weird() {
  return fail(EncryptionFailure::Damaged, "its encryption data is damaged",
              "Weird encryption info");
}

std::vector<uint8_t> stringBytes(const CPDFObject& obj) {
  const CPDFString& s = obj.getString();
  return std::vector<uint8_t>(s.bytes(), s.bytes() + s.size());
}

// The method of crypt filter `name` of the CF dictionary; nothing for an unknown name or
// method. Identity needs no entry.
std::optional<CryptMethod> cryptFilterMethod(const CPDFDict& encrypt, std::string_view name,
                                             std::string* unknownMethod) {
  if (name == "Identity") {
    return CryptMethod::None;
  }
  const RefPtr<CPDFDict> cf = encrypt.lookupDict("CF");
  const RefPtr<CPDFDict> filter = cf ? cf->lookupDict(name) : nullptr;
  if (!filter) {
    return std::nullopt;
  }
  // A missing CFM means None: the data is stored in clear for this handler.
  const std::string cfm = filter->lookupName("CFM").value_or("None");
  if (cfm == "None") {
    return CryptMethod::None;
  }
  if (cfm == "V2") {
    return CryptMethod::Rc4;
  }
  if (cfm == "AESV2") {
    return CryptMethod::AesV2;
  }
  if (cfm == "AESV3") {
    return CryptMethod::AesV3;
  }
  *unknownMethod = cfm;
  return std::nullopt;
}

// Reads StmF, StrF and every named crypt filter of a version 4 or 5 dictionary; a failure
// when a filter is unknown or uses a method this handler does not know.
std::optional<EncryptionCheck> readCryptFilters(const CPDFDict& dict, EncryptionState& state) {
  state.cryptFilters["Identity"] = CryptMethod::None;
  std::string unknownMethod;
  if (const RefPtr<CPDFDict> cf = dict.lookupDict("CF")) {
    for (int i = 0; i < cf->count(); ++i) {
      const std::string& name = cf->keyAt(i);
      const std::optional<CryptMethod> method = cryptFilterMethod(dict, name, &unknownMethod);
      if (!method) {
        return fail(EncryptionFailure::Unsupported, "its encryption is not supported",
                    "Unsupported crypt filter method '%s'", unknownMethod.c_str());
      }
      state.cryptFilters[name] = *method;
    }
  }
  for (const char* key : {"StmF", "StrF"}) {
    const std::string name = dict.lookupName(key).value_or("Identity");
    const auto it = state.cryptFilters.find(name);
    if (it == state.cryptFilters.end()) {
      return fail(EncryptionFailure::Unsupported, "its encryption is not supported",
                  "Unknown crypt filter '%s'", name.c_str());
    }
    (key[2] == 'm' ? state.streamMethod : state.stringMethod) = it->second;
  }
  return std::nullopt;
}

}  // namespace

EncryptionCheck CPDFSecurityHandler::checkEncryption(
    const CPDFDict& trailer, const std::optional<std::string>& ownerPassword,
    const std::optional<std::string>& userPassword) {
  EncryptionState state;
  const CPDFObject encrypt = trailer.lookup("Encrypt");
  if (!encrypt.isDict()) {
    return withState(state);
  }
  const CPDFDict& dict = *encrypt.getDict();
  state.encrypted = true;

  const CPDFObject filter = dict.lookup("Filter");
  if (!filter.isName("Standard")) {
    // Public-key handlers (Adobe.PubSec) and others need certificates this tool has not got.
    return fail(EncryptionFailure::Unsupported, "its encryption is not supported",
                "Unknown security handler '%s'",
                filter.isName() ? filter.getName().c_str() : "???");
  }

  const CPDFObject v = dict.lookup("V");
  const CPDFObject r = dict.lookup("R");
  const CPDFObject length = dict.lookup("Length");
  const CPDFObject o = dict.lookup("O");
  const CPDFObject u = dict.lookup("U");
  const CPDFObject p = dict.lookup("P");
  if (!v.isInt() || !r.isInt() || !p.isInt() || !o.isString() || !u.isString()) {
    return weird();
  }
  state.v = v.getInt();
  state.r = r.getInt();
  state.p = p.getInt();
  const bool rc4 = (state.v == 1 || state.v == 2) && (state.r == 2 || state.r == 3);
  const bool cryptFilters = state.v == 4 && state.r == 4;
  const bool aes256 = state.v == 5 && (state.r == 5 || state.r == 6);
  if (!rc4 && !cryptFilters && !aes256) {
    return fail(EncryptionFailure::Unsupported, "its encryption is not supported",
                "Unsupported version/revision (%d/%d) of Standard security handler", state.v,
                state.r);
  }
  state.encryptMetadata = dict.lookupBool("EncryptMetadata", true);
  if (cryptFilters || aes256) {
    if (std::optional<EncryptionCheck> failure = readCryptFilters(dict, state)) {
      return std::move(*failure);
    }
  }

  std::optional<FileKey> key;
  if (aes256) {
    const CPDFObject oe = dict.lookup("OE");
    const CPDFObject ue = dict.lookup("UE");
    Aes256SecurityParams params;
    params.revision = state.r;
    params.o = stringBytes(o);
    params.u = stringBytes(u);
    params.oe = stringBytes(oe);
    params.ue = stringBytes(ue);
    if (params.o.size() < 48 || params.u.size() < 48 || params.oe.size() != 32 ||
        params.ue.size() != 32) {
      return weird();
    }
    state.keyLength = 32;
    key = computeAes256FileKey(params, ownerPassword, userPassword);
    if (key) {
      const CPDFObject perms = dict.lookup("Perms");
      const std::optional<int32_t> fromPerms =
          perms.isString() ? decryptAes256Perms(*key, stringBytes(perms)) : std::nullopt;
      if (!fromPerms || *fromPerms != state.p) {
        // P stays the answer, as for every other revision.
        reportError(-1, "Encryption permissions (Perms) do not match P");
      }
    }
  } else {
    const CPDFObject id = trailer.lookup("ID");
    if (o.getString().size() != 32 || u.getString().size() != 32 || !id.isArray()) {
      return weird();
    }
    // Key length in bytes; the key buffers hold 16 bytes and RC4 needs at least one, so a
    // Length outside 40..128 bits (after the division) is refused rather than used. Crypt
    // filters use 128-bit keys unless Length says otherwise.
    const int32_t keyLength = length.isInt() ? length.getInt() / 8 : cryptFilters ? 16 : 5;
    if (keyLength < 5 || keyLength > 16) {
      return weird();
    }
    state.keyLength = static_cast<size_t>(keyLength);
    const CPDFObject firstId = id.arrayGet(0);
    if (!firstId.isString()) {
      return weird();
    }
    StandardSecurityParams params;
    params.revision = state.r;
    params.keyLength = state.keyLength;
    params.o = stringBytes(o);
    params.u = stringBytes(u);
    params.permissions = state.p;
    params.id = stringBytes(firstId);
    params.encryptMetadata = state.encryptMetadata;
    key = computeFileKey(params, ownerPassword, userPassword);
    // Passwords typed on this system arrive as UTF-8; these revisions hash the one-byte
    // encoding of PDF strings, so a password with accented letters is tried that way too.
    const auto converted = [](const std::optional<std::string>& pw) {
      std::optional<std::string> latin1 = pw ? latin1Password(*pw) : std::nullopt;
      return latin1 ? latin1 : pw;
    };
    const std::optional<std::string> owner1 = converted(ownerPassword);
    const std::optional<std::string> user1 = converted(userPassword);
    if ((!key || (ownerPassword && !key->ownerPasswordOk)) &&
        (owner1 != ownerPassword || user1 != userPassword)) {
      if (std::optional<FileKey> second = computeFileKey(params, owner1, user1);
          second && (!key || second->ownerPasswordOk)) {
        key = second;
      }
    }
  }

  if (!key) {
    return fail(EncryptionFailure::WrongPassword, "it needs a password, or the password is wrong",
                "Incorrect password");
  }
  state.fileKey = *key;
  state.ownerPasswordOk = key->ownerPasswordOk;
  if (ownerPassword && !state.ownerPasswordOk) {
    reportError(-1, "Incorrect owner password");
  }
  return withState(state);
}

}  // namespace qv
