#pragma once
// The selected card type and its register table: which ports the input sweep and the DA write
// use, the converter resolution and the numbers and voltage texts it makes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Event.h"

namespace acquisition {

// What a converter of `resolution` bits makes of 0..10 V; all 0 without a resolution.
struct CardNumbers {
  int fullScale = 0;         // 2^resolution
  int topCount = 0;          // 2^resolution - 1: the highest count
  int highByteModulus = 0;   // 2^(resolution - 8), 0 below 8 bits: the high byte is read modulo it
  double countsPerVolt = 0;  // 2^resolution / 10
  double topVolts = 0;       // 10 - 10 / 2^resolution: the highest output
};
// The one place these numbers are worked out; a profile carries those of its type.
CardNumbers CardNumbersOf(int resolution);

struct CardProfile {
  std::int16_t baseAddress = 0;
  std::int16_t initAdress = 0;  // channel select
  int resolution = 0;           // bits
  std::int16_t clearAdRegister = 0;
  std::int16_t inputAdLowByteData = 0;
  std::int16_t inputAdHighByteData = 0;
  std::int16_t lowByteAdConversion = 0;   // first waiting port
  std::int16_t highByteAdConversion = 0;  // second waiting port
  int lowByteConversionCount = 0;
  int highByteConversionCount = 0;
  std::int16_t outputDaLowByteData = 0;
  std::int16_t outputDaHighByteData = 0;
  int numberOfAdChannels = 0;
  int numberOfDaChannels = 0;
  // Worked out from the resolution once per type, when the table of types is built.
  CardNumbers numbers;
  std::string maxIoVoltage;         // numbers.topVolts, cut to 9 characters
  std::string adDaVoltageAccuracy;  // 10 / 2^resolution, cut to 9 characters
  double maxVoltage = 0;            // maxIoVoltage read back: the control law's ceiling
};

// The texts the card window shows for a type besides its register table.
struct CardTitles {
  const char* code;
  const char* title;
  const char* firstBaseAddress;
  const char* secondBaseAddress;
};

// The four card types in the order the card window steps through them, and the one the program
// starts with.
inline constexpr std::array<const char*, 4> kCardTypes = {"S8", "12", "S12", "S14"};
inline constexpr const char* kStartCardType = kCardTypes[3];

// The profile row of a code (matched on its first four characters), numbers and texts filled,
// or null.
const CardProfile* FindCardProfile(const std::string& cardType);
const CardTitles* FindCardTitles(const std::string& cardType);

// The register table as the card window lists it: 15 rows of name and value text.
struct RegisterRow {
  const char* name;
  std::string value;
};
std::array<RegisterRow, 15> RegisterRows(const CardProfile& profile);

// A voltage as a count of a card type: volts x 2^resolution / 10 rounded to the nearest count,
// kept within 0..2^resolution - 1 (below 0 V is 0, 10 V and above the top count). A card that
// reads volts gives the rest of the program what a register card of the type would.
int CountsOfVolts(double volts, const CardNumbers& numbers);
int CountsOfVolts(double volts, int resolution);

class CardModel {
 public:
  std::string cardType = kStartCardType;
  CardProfile profile;      // built by the first LoadCardProfile
  int fullScale = 0;        // profile.numbers.fullScale
  int highByteModulus = 0;  // profile.numbers.highByteModulus
  int stepCounter = 0;      // the card window's step through the types

  // Rebuilds the profile from cardType (an unknown type keeps the previous profile) and tells
  // the card window through onProfileLoaded.
  void LoadCardProfile();
  // LoadCardProfile when cardType is not the type last loaded: the profile follows the type
  // alone, so a sweep of an unchanged type rebuilds nothing.
  void FollowCardType();
  core::Event<> onProfileLoaded;

 private:
  std::optional<std::string> loadedType_;
};

// The card window's step through the types with its counter (0 at start-up): counter 1..4
// select "S8", "12", "S12", "S14" (the counter then becomes 5); any other value resets the
// counter to 0 and keeps the type. Returns whether a type was selected.
bool NextCardType(int& stepCounter, CardModel& card);

}  // namespace acquisition
