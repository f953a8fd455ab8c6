// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_rewrites.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_contract_names.h"
#include "shader_patch/shader_lint_text_scan.h"

namespace scene_resolution::lint {
namespace {

// Looks for places where the patch's byte-wise reading of a source may surprise its author, and
// reports each one to the LintCollector that is passed in. Some checks reuse the positions in
// PatchFindings, which index into `text`, so the findings must come from a scan of that same
// string. Others search `text` or the raw `source` themselves. Positions in `text` are reported
// through InText(), positions in `source` and the file's start through InFile(); mixing them up
// would misplace a diagnostic once carriage returns have been removed.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The end of the pixel-position operand ("iPos", "iPos.xy", ...) that starts
// at `at`, or kNotFound.
std::size_t PixelPosOperandEnd(std::string_view text, std::size_t at) {
  // The byte in front must not belong to an identifier, so the name at the end of a longer one is
  // no operand.
  if (text.substr(at, kPixelPosName.size()) != kPixelPosName ||
      (at > 0 && IsIdentifierByte(text[at - 1]))) {
    return kNotFound;
  }
  std::size_t end = at + kPixelPosName.size();
  if (end < text.size() && text[end] == '.') {
    const std::string_view components = IdentifierFrom(text, end + 1);
    // A '.' with no component name behind it makes the operand incomplete. For "iPos.xy" at 0 the
    // name ends at 4, and the '.' and two components give 7.
    if (components.empty()) return kNotFound;
    end += 1 + components.size();
  } else if (end < text.size() && IsIdentifierByte(text[end])) {
    return kNotFound;
  }
  return end;
}

// The start of the pixel-position operand that ends at `end`, or kNotFound.
std::size_t PixelPosOperandStart(std::string_view text, std::size_t end) {
  std::size_t at = end;
  while (at > 0 && IsIdentifierByte(text[at - 1])) --at;
  // Only one '.' is stepped over: going back from the end of "iPos.xy.x" stops at "xy", which the
  // check below turns down.
  if (at > 0 && text[at - 1] == '.' && at < end) {
    std::size_t name = at - 1;
    while (name > 0 && IsIdentifierByte(text[name - 1])) --name;
    at = name;
  }
  // The backward walk only proposes a start. Reading forward from it must end exactly at `end`,
  // which leaves the rules for an operand in one place.
  return PixelPosOperandEnd(text, at) == end ? at : kNotFound;
}

// Why the rewrite does not match `form`, a product of the pixel position
// and the guest pixel scale; `swapped` when the scale comes first.
std::string UnmatchedKinds(std::string_view form, bool swapped) {
  std::string kinds;
  const auto kind = [&kinds](std::string_view name) {
    if (!kinds.empty()) kinds += ", ";
    kinds += name;
  };
  if (form.find('\n') != kNotFound) kind("split over lines");
  if (swapped) kind("operands swapped");
  // A swapped form ends with its operand, so the last occurrence of the name is the right one;
  // otherwise the form starts with it.
  const std::size_t operand = swapped ? form.rfind(kPixelPosName) : 0;
  std::size_t operand_end = operand + kPixelPosName.size();
  while (operand_end < form.size() &&
         (form[operand_end] == '.' || IsIdentifierByte(form[operand_end]))) {
    ++operand_end;
  }
  if (form.substr(operand, operand_end - operand) != kPixelPosOperand)
    kind("other components");
  // Reached with no kind when order, operand and line all agree, so only the bytes between the
  // operands can differ. A swapped product over two lines gives "split over lines, operands
  // swapped" instead.
  if (kinds.empty()) kind("other spacing");
  return kinds;
}

// The carriage returns of `source` from `from` on that no line feed
// follows. Branch-free, for a run of them.
std::size_t LoneCarriageReturnsFrom(std::string_view source, std::size_t from) {
  std::size_t count = 0;
  // The last byte has no successor to look at and is counted after the loop. "\r\r\n\r" gives 2:
  // the first and the last, but not the one in front of the line feed.
  for (std::size_t at = from; at + 1 < source.size(); ++at) {
    count += static_cast<std::size_t>(source[at] == '\r') &
             static_cast<std::size_t>(source[at + 1] != '\n');
  }
  return count + (from < source.size() && source.back() == '\r' ? 1 : 0);
}

}  // namespace

void CheckByteOrderMark(std::string_view source, LintCollector& collector) {
  if (source.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    collector.Report<LintId::kUtf8ByteOrderMark>(
        InFile(0), std::to_string(kPatchedFirstLine));
  } else if (source.substr(0, 2) == "\xFF\xFE" ||
             source.substr(0, 2) == "\xFE\xFF") {
    collector.Report<LintId::kUtf16ByteOrderMark>(InFile(0));
  }
}

void CheckMarkerInComments(std::string_view text, const PatchFindings& found,
                           LintCollector& collector) {
  LineCommentFinder comments(text);
  for (std::size_t at = found.scan.marker; at != kNotFound;
       at = text.find(kEmitterMarker, at + kEmitterMarker.size())) {
    // One marker outside a comment is enough to drop the warning. Without any marker the loop does
    // not run and nothing is reported here, since CheckContract() reports that case.
    if (comments.CommentBefore(at) == kNotFound) return;
  }
  if (found.scan.marker != kNotFound) {
    collector.Report<LintId::kMarkerInComment>(InText(found.scan.marker),
                                               kEmitterMarker);
  }
}

void CheckRewrittenExpressions(std::string_view text,
                               const PatchFindings& found,
                               LintCollector& collector) {
  std::string identifier_storage;
  std::string renamed;
  std::string renamed_storage;
  // The two tests are independent, so an expression with identifier bytes on both sides gets both
  // diagnostics.
  for (const std::size_t at : found.expressions) {
    const std::size_t end = at + kGuestPixelPosExpression.size();
    if (end < text.size() && IsIdentifierByte(text[end])) {
      const auto identifier = [&] {
        return IdentifierFrom(text, at + kPixelScaleAt);
      };
      collector.Report<LintId::kExpressionIntoIdentifier>(
          InText(at), kGuestPixelPosExpression,
          [&] { return LintExcerpt(identifier(), identifier_storage); },
          [&] {
            renamed.assign(kScenePixelScaleName);
            // Builds the name that the rewrite leaves behind: the scene scale's name plus whatever
            // followed the guest scale's name, so a trailing "2" stays. The length limit bounds
            // the copy for a very long identifier.
            renamed.append(identifier().substr(kPixelScaleName.size(),
                                               kMaxLintExcerptBytes + 1));
            return LintExcerpt(renamed, renamed_storage);
          });
    }
    if (at > 0 && IsIdentifierByte(text[at - 1])) {
      collector.Report<LintId::kExpressionFromIdentifier>(
          InText(at), kGuestPixelPosExpression, [&] {
            std::size_t start = at;
            while (start > 0 && IsIdentifierByte(text[start - 1])) --start;
            return LintExcerpt(IdentifierFrom(text, start), identifier_storage);
          });
    }
  }
}

void CheckOtherPixelPosForms(std::string_view text, const PatchFindings& found,
                             LintCollector& collector) {
  std::size_t next_rewritten = 0;
  std::string form_storage;
  ForEachIdentifier(text, kPixelScaleName, [&](std::size_t at) {
    // Walks the rewritten expressions alongside the occurrences of the scale, comparing where the
    // scale's name begins in each. This relies on both coming in ascending order.
    while (next_rewritten < found.expressions.size() &&
           found.expressions[next_rewritten] + kPixelScaleAt < at) {
      ++next_rewritten;
    }
    if (next_rewritten < found.expressions.size() &&
        found.expressions[next_rewritten] + kPixelScaleAt == at) {
      // Leaves only the lambda: this occurrence is rewritten, and the search goes on with the
      // next.
      return;
    }
    std::size_t start = kNotFound;
    std::size_t end = kNotFound;
    bool swapped = false;
    // The pixel position in front: "iPos.xy *   g_PixelPosScale".
    std::size_t before = SkipSpaceBack(text, at);
    if (before > 0 && text[before - 1] == '*') {
      before = SkipSpaceBack(text, before - 1);
      // May yield kNotFound, as for "2 * g_PixelPosScale * iPos.xy"; the side behind is then tried
      // and sets `end` anew. With a pixel position on both sides, the one in front wins.
      start = PixelPosOperandStart(text, before);
      end = at + kPixelScaleName.size();
    }
    // Or behind: "g_PixelPosScale * iPos.xy".
    if (start == kNotFound) {
      std::size_t after = SkipSpace(text, at + kPixelScaleName.size());
      if (after < text.size() && text[after] == '*') {
        after = SkipSpace(text, after + 1);
        end = PixelPosOperandEnd(text, after);
        if (end != kNotFound) {
          start = at;
          swapped = true;
        }
      }
    }
    // No product with the pixel position on either side, as in a declaration of the scale.
    if (start == kNotFound) return;
    const std::string_view form = text.substr(start, end - start);
    collector.Report<LintId::kUnmatchedProduct>(
        InText(start), [&] { return LintExcerpt(form, form_storage); },
        [&] { return UnmatchedKinds(form, swapped); },
        kGuestPixelPosExpression);
  });
}

void CheckSpecConstants(std::string_view text, LintCollector& collector) {
  bool runtime = false;
  ForEachIdentifier(text, kAccessorRuntimeName,
                    [&runtime](std::size_t) { runtime = true; });
  if (!runtime) {
    collector.Report<LintId::kRuntimeConstantMissing>(
        InFile(0), kAccessorRuntimeName, kAccessorLine);
  }
  DefinitionTest definitions(text);
  ForEachIdentifier(text, kAccessorName, [&](std::size_t at) {
    // Calls of the accessor are passed over; only a definition is reported.
    if (!definitions.DefinedAt(at + kAccessorName.size())) return;
    collector.Report<LintId::kOwnAccessor>(InText(at), kAccessorName,
                                           kAccessorLine);
  });
}

void CheckLoneCarriageReturns(std::string_view source,
                              LintCollector& collector) {
  LineCommentFinder comments(source);
  // Carriage returns in a row are stepped over one by one, without a search.
  const auto next_return = [source](std::size_t at) {
    // Keeps a long run of carriage returns cheap, as starting a search for each of them would cost
    // more than looking at the next byte.
    return at + 1 < source.size() && source[at + 1] == '\r'
               ? at + 1
               : source.find('\r', at + 1);
  };
  for (std::size_t at = source.find('\r'); at != kNotFound;
       at = next_return(at)) {
    if (at + 1 < source.size() && source[at + 1] == '\n') continue;
    // Once none is kept, the rest are only counted, with their notes gone.
    if (collector.KeepsNoMore(LintId::kLoneCarriageReturn)) {
      // The count starts at this carriage return, already known to be lone, and covers the rest of
      // the source, so the loop must end here.
      collector.CountUnkept(LintId::kLoneCarriageReturn, InFile(at),
                            LoneCarriageReturnsFrom(source, at));
      return;
    }
    std::size_t comment = comments.CommentBefore(at);
    // "/\r/": the removal makes a "//" of the '/' on either side of this
    // carriage return and of those in a row with it.
    if (comment == kNotFound && at + 1 < source.size() &&
        source[at + 1] == '/') {
      // For "/\r\r/" the first carriage return finds no '/' right behind it. The second does,
      // steps back over the first and takes the '/' in front as the comment's start.
      const std::size_t line_start = comments.line_start();
      std::size_t before = at;
      while (before > line_start && source[before - 1] == '\r') --before;
      if (before > line_start && source[before - 1] == '/') {
        // Tells the finder about a "//" that is not in the source as it stands, for the carriage
        // returns still to come.
        comments.CommentStartsAt(before - 1);
        comment = before - 1;
      }
    }
    collector.Report<LintId::kLoneCarriageReturn>(InFile(at));
    if (comment != kNotFound) {
      // No note when the source or the line ends here, as no text would join the comment. At
      // another carriage return the note is left to that one's own turn.
      const std::size_t next = SkipLineSpace(source, at + 1);
      if (next < source.size() && source[next] != '\n' &&
          source[next] != '\r') {
        // Reported after its warning, because a note belongs to the diagnostic in front of it, and
        // placed at the comment rather than at the carriage return.
        collector.Report<LintId::kJoinedIntoComment>(InFile(comment));
      }
    }
  }
}

}  // namespace scene_resolution::lint
