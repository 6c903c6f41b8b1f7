#pragma once

// What a link does: go to a destination in this document (GoTo) or another (GoToR), launch
// a file, open a URI, run a named action, or an action of a kind not handled here. Owned by
// its CPDFLink (std::unique_ptr). Immutable after construction.

#include <memory>
#include <optional>
#include <string>

#include "pdf/annots/CPDFLinkDest.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFString.h"

namespace qv {

enum class CPDFLinkActionKind : int32_t {
  GoTo = 0,
  GoToR = 1,
  Launch = 2,
  URI = 3,
  Named = 4,
  Unknown = 5,
};

class CPDFLinkAction {
 public:
  virtual ~CPDFLinkAction() = default;
  virtual bool isOk() const = 0;
  virtual CPDFLinkActionKind kind() const = 0;

  // The action of an action dictionary `action` (its S entry picks the kind); null after
  // "Bad annotation action" when S is not a name. `baseURI` makes relative URIs absolute.
  static std::unique_ptr<CPDFLinkAction> fromActionDict(const CPDFObject& action,
                                                        const std::optional<CPDFString>& baseURI);
  // The file name a link names: a string, or a dictionary's Unix or F string;
  // none otherwise ("Illegal file name in link").
  static std::optional<CPDFString> linkedFileName(const CPDFObject& target);
};

// A destination given explicitly or by name.
struct CPDFLinkTarget {
  std::optional<CPDFLinkDest> dest;
  std::optional<CPDFString> namedDest;
  // From a Dest or D value: a name or string names it; an array is an explicit destination
  // (dropped when not ok); anything else reports "Illegal annotation destination".
  static CPDFLinkTarget read(const CPDFObject& value, bool pageIsRef);
};

class CPDFLinkGoTo : public CPDFLinkAction {
 public:
  explicit CPDFLinkGoTo(const CPDFObject& destValue);
  bool isOk() const override { return target_.dest || target_.namedDest; }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::GoTo; }
  const std::optional<CPDFLinkDest>& dest() const { return target_.dest; }
  const std::optional<CPDFString>& namedDest() const { return target_.namedDest; }

 private:
  CPDFLinkTarget target_;
};

class CPDFLinkGoToR : public CPDFLinkAction {
 public:
  CPDFLinkGoToR(const CPDFObject& fileSpec, const CPDFObject& destValue);
  bool isOk() const override { return fileName_ && (target_.dest || target_.namedDest); }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::GoToR; }
  const std::optional<CPDFString>& fileName() const { return fileName_; }
  const std::optional<CPDFLinkDest>& dest() const { return target_.dest; }
  const std::optional<CPDFString>& namedDest() const { return target_.namedDest; }

 private:
  std::optional<CPDFString> fileName_;
  CPDFLinkTarget target_;
};

class CPDFLinkLaunch : public CPDFLinkAction {
 public:
  explicit CPDFLinkLaunch(const CPDFObject& action);
  bool isOk() const override { return fileName_.has_value(); }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::Launch; }
  const std::optional<CPDFString>& fileName() const { return fileName_; }
  const std::optional<CPDFString>& params() const { return params_; }

 private:
  std::optional<CPDFString> fileName_;
  std::optional<CPDFString> params_;
};

class CPDFLinkURI : public CPDFLinkAction {
 public:
  CPDFLinkURI(const CPDFObject& uri, const std::optional<CPDFString>& baseURI);
  bool isOk() const override { return uri_.has_value(); }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::URI; }
  const std::optional<CPDFString>& uri() const { return uri_; }

 private:
  std::optional<CPDFString> uri_;
};

class CPDFLinkNamed : public CPDFLinkAction {
 public:
  explicit CPDFLinkNamed(const CPDFObject& name);
  bool isOk() const override { return name_.has_value(); }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::Named; }
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::optional<std::string> name_;
};

class CPDFLinkUnknown : public CPDFLinkAction {
 public:
  explicit CPDFLinkUnknown(std::string action) : action_(std::move(action)) {}
  bool isOk() const override { return !action_.empty(); }
  CPDFLinkActionKind kind() const override { return CPDFLinkActionKind::Unknown; }
  const std::string& action() const { return action_; }

 private:
  std::string action_;
};

}  // namespace qv
