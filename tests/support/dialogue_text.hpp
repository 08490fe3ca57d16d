// The fixed text of both programs' dialogues, written once for the tests, the
// fuzzer and the benchmarks: the banner, the prompts and the labels of the
// results. Each program writes the prompts' º (the masculine ordinal) in the
// bytes of its output's encoding, so the text is kept in UTF-8 here and
// with_ordinal() gives it in another.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dialogue_text {

// How º comes out: UTF-8 on a UTF-8 terminal or screen, 0xBA in Latin-1 (and
// code page 1252), 0xA7 in code page 437, which quinlar writes on pipes.
inline constexpr std::string_view kUtf8Ordinal = "\xC2\xBA";
inline constexpr std::string_view kLatin1Ordinal = "\xBA";
inline constexpr std::string_view kCp437Ordinal = "\xA7";

// The banner's rows, without their line ends.
inline constexpr std::string_view kBannerRule = "****************************************************************";
inline constexpr std::string_view kBannerBlank = "*                                                              *";
inline constexpr std::string_view kBannerTitle = "*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *";
inline constexpr std::string_view kBannerSubtitle = "*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *";
inline constexpr std::string_view kQuinlarBannerNote =
    "*                 (error analysis included)                    *";

inline constexpr std::array<std::string_view, 6> kQuinlarBanner = {kBannerRule,     kBannerBlank,       kBannerTitle,
                                                                   kBannerSubtitle, kQuinlarBannerNote, kBannerRule};
inline constexpr std::array<std::string_view, 6> kTamrelBanner = {kBannerRule,     kBannerBlank, kBannerTitle,
                                                                  kBannerSubtitle, kBannerBlank, kBannerRule};

// The prompts in UTF-8, without their line ends: \302\272 is º, and an octal
// escape ends after three digits, so the letter after it stays in one literal.
inline constexpr std::string_view kViscosityPrompt100 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 100\302\272F (37.78\302\272C):";
inline constexpr std::string_view kErrorPrompt100 =
    "insert the error linked to the kinematic viscosity (cSt) at 100\302\272F (37.78\302\272C):";
inline constexpr std::string_view kViscosityPrompt210 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 210\302\272F (98.89\302\272C):";
inline constexpr std::string_view kErrorPrompt210 =
    "insert the error linked to the kinematic viscosity (cSt) at 210\302\272F (98.89\302\272C):";

// Each program's prompts in the order it asks.
inline constexpr std::array<std::string_view, 4> kQuinlarPrompts = {kViscosityPrompt100, kErrorPrompt100,
                                                                    kViscosityPrompt210, kErrorPrompt210};
inline constexpr std::array<std::string_view, 2> kTamrelPrompts = {kViscosityPrompt100, kViscosityPrompt210};

// What comes before each result's value, and after the molecular weight's
// and its error's. quinlar shows all five results, tamrel the first four.
inline constexpr std::string_view kH100Label = " H100 = ";
inline constexpr std::string_view kVsfLabel = " VSF = ";
inline constexpr std::string_view kSLabel = " S = ";
inline constexpr std::string_view kWeightLabel = " The mean molecular weight of the petroleum oil is ";
inline constexpr std::string_view kWeightErrorLabel =
    " The error associated to the mean molecular weight of the petroleum oil is ";
inline constexpr std::string_view kWeightUnit = " g/mol";

// `utf8_text` with each º as `ordinal`.
inline std::string with_ordinal(std::string_view utf8_text, std::string_view ordinal) {
  std::string text;
  for (std::size_t at = 0; at < utf8_text.size();) {
    if (utf8_text.substr(at, kUtf8Ordinal.size()) == kUtf8Ordinal) {
      text += ordinal;
      at += kUtf8Ordinal.size();
    } else {
      text += utf8_text[at++];
    }
  }
  return text;
}

// Each text followed by `line_end`, º as `ordinal`.
template <std::size_t N>
std::string lines(const std::array<std::string_view, N>& texts, std::string_view ordinal = kUtf8Ordinal,
                  std::string_view line_end = "\n") {
  std::string text;
  for (const std::string_view line : texts) text += with_ordinal(line, ordinal) + std::string(line_end);
  return text;
}

// What a program writes on a stream before its results, with "\n" line
// ends: the banner, two empty lines, the prompts, two empty lines.
template <std::size_t N>
std::string before_results(const std::array<std::string_view, 6>& banner,
                           const std::array<std::string_view, N>& prompts, std::string_view ordinal) {
  return lines(banner) + "\n\n" + lines(prompts, ordinal) + "\n\n";
}

inline std::string quinlar_before_results(std::string_view ordinal) {
  return before_results(kQuinlarBanner, kQuinlarPrompts, ordinal);
}

inline std::string tamrel_before_results(std::string_view ordinal) {
  return before_results(kTamrelBanner, kTamrelPrompts, ordinal);
}

}  // namespace dialogue_text
