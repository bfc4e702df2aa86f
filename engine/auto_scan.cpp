/*
 * Builds the three lanes of an auto scan: one for bytes, whose format chooses among the answer
 * formats, and one for each UTF-16 byte order. The lanes hold plain pointers into the AutoLanes
 * object, and the AutoFormat a reference to its readings, so they are valid only while that object
 * lives and stays in place.
 */
#include "engine/auto_scan.h"

#include "engine/class_table.h"

namespace tolvern {

namespace {

// The encoding each answer is written as.
constexpr Encoding kAnswerEncodings[kAnswerCount] = {
    Encoding::kAscii, Encoding::kUtf8,  Encoding::kCp866,    Encoding::kCp1251,
    Encoding::kKoi8R, Encoding::kKoi8U, Encoding::kIso88595, Encoding::kMacCyrillic,
};

}  // namespace

AutoLanes::AutoLanes(const FormatChoice& choice, std::int32_t class_flags, unsigned min_length)
    : readings_(MakeAutoReadings(class_flags)), members_(readings_.members) {
  AnswerFormats answers;
  for (std::size_t i = 0; i < kAnswerCount; ++i) {
    formats_.push_back(MakeRunFormat(choice, kAnswerEncodings[i], min_length, true));
    // The pointer stays good while formats_ grows, as the vector moves only the owning pointers.
    answers[i].format = formats_.back().get();
    if (choice.format == ScanFormat::kJson)
      answers[i].json = static_cast<const JsonFormat*>(formats_.back().get());
  }
  answers_ = std::make_unique<AutoFormat>(readings_, min_length, answers);
  ScanLane bytes;
  bytes.encoding = Encoding::kEightBit;
  bytes.format = answers_.get();
  bytes.classes = &readings_.members;
  // A byte alone is a run only with a minimum of 1: then a UTF-16 character's byte is its own.
  if (min_length <= 1) {
    units_first_ = {&members_, EncodingClassTable(Encoding::kUtf16Le, class_flags),
                    EncodingClassTable(Encoding::kUtf16Be, class_flags)};
    bytes.units_first = &units_first_;
  }
  lanes_.push_back(bytes);
  for (const Encoding e : {Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    formats_.push_back(MakeRunFormat(choice, e, min_length, true));
    ScanLane utf16;
    utf16.encoding = e;
    utf16.format = formats_.back().get();
    // A UTF-16 unit that touches neighbouring byte members is left to the byte lane.
    utf16.apart_from = &members_;
    lanes_.push_back(utf16);
  }
}

}  // namespace tolvern
