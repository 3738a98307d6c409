#include "acquisition/CardModel.h"

#include <cmath>

#include "core/NumberText.h"

namespace acquisition {

namespace {

// Everything the program knows of a card type, in one row.
struct CardTypeRow {
  CardTitles titles;
  CardProfile profile;
};

// A row's numbers and voltage texts, from its resolution.
CardProfile WithItsNumbers(CardProfile profile) {
  profile.numbers = CardNumbersOf(profile.resolution);
  profile.maxIoVoltage = core::ValueText(profile.numbers.topVolts, 9);
  profile.adDaVoltageAccuracy = core::ValueText(10.0 / profile.numbers.fullScale, 9);
  profile.maxVoltage = core::LeadingNumber(profile.maxIoVoltage);
  return profile;
}

// Ports in decimal (0x170 = 368, 0x278 = 632). The numbers and voltage texts are filled when
// the table is built. The 8-bit card has its DA pair at base + 4 and base + 5 like the Super
// cards; its base port is the input multiplexer.
const std::array<CardTypeRow, 4>& CardTypeRows() {
  // Built on first use, so that no other file's start-up can find it unbuilt.
  static const std::array<CardTypeRow, 4> rows = [] {
    std::array<CardTypeRow, 4> table = {{
        // code, title, first and second base address;
        // base init bits clear lowData highData lowConv highConv counts daLow daHigh AD DA
        {{kCardTypes[0], "Super 8 Bit.", "&H170", " "},
         {368, 368, 8, 368, 369, 368, 369, 368, 0, 0, 372, 373, 64, 2, {}, {}, {}, {}}},
        {{kCardTypes[1], "12 Bit.", "&H278", "&H2F8"},
         {632, 632, 12, 635, 633, 634, 636, 637, 5, 9, 638, 639, 16, 1, {}, {}, {}, {}}},
        {{kCardTypes[2], "Super 12 Bit.", "&H170", "&H160"},
         {368, 368, 12, 369, 370, 371, 378, 380, 8, 6, 372, 373, 16, 2, {}, {}, {}, {}}},
        {{kCardTypes[3], "Super 14 Bit.", "&H170", "&H160"},
         {368, 368, 14, 369, 370, 371, 380, 376, 8, 8, 372, 373, 16, 2, {}, {}, {}, {}}},
    }};
    for (CardTypeRow& row : table) row.profile = WithItsNumbers(row.profile);
    return table;
  }();
  return rows;
}

std::string Key(const std::string& cardType) { return cardType.substr(0, 4); }

}  // namespace

const CardProfile* FindCardProfile(const std::string& cardType) {
  for (const CardTypeRow& row : CardTypeRows())
    if (Key(cardType) == row.titles.code) return &row.profile;
  return nullptr;
}

const CardTitles* FindCardTitles(const std::string& cardType) {
  for (const CardTypeRow& row : CardTypeRows())
    if (Key(cardType) == row.titles.code) return &row.titles;
  return nullptr;
}

CardNumbers CardNumbersOf(int resolution) {
  if (resolution <= 0) return {};
  const int fullScale = 1 << resolution;
  const int highByteModulus = resolution >= 8 ? 1 << (resolution - 8) : 0;
  return {fullScale, fullScale - 1, highByteModulus, fullScale / 10.0, 10.0 - 10.0 / fullScale};
}

int CountsOfVolts(double volts, const CardNumbers& numbers) {
  if (numbers.fullScale <= 0 || !(volts > 0)) return 0;
  const double counts = std::round(volts * numbers.fullScale / 10.0);
  return counts >= numbers.fullScale ? numbers.topCount : static_cast<int>(counts);
}

int CountsOfVolts(double volts, int resolution) {
  return CountsOfVolts(volts, CardNumbersOf(resolution));
}

std::array<RegisterRow, 15> RegisterRows(const CardProfile& p) {
  auto n = [](int value) { return std::to_string(value); };
  return {{
      {"Init_Adress", n(p.initAdress)},
      {"Resolution", n(p.resolution)},
      {"Clear_AD_Register", n(p.clearAdRegister)},
      {"Input_AD_Low_Byte_Data", n(p.inputAdLowByteData)},
      {"Input_AD_High_Byte_Data", n(p.inputAdHighByteData)},
      {"Low_Byte_AD_Conversion", n(p.lowByteAdConversion)},
      {"High_Byte_AD_Conversion", n(p.highByteAdConversion)},
      {"Low_Byte_Conversion_Count", n(p.lowByteConversionCount)},
      {"High_Byte_Conversion_Count", n(p.highByteConversionCount)},
      {"Output_DA_Low_Byte_Data", n(p.outputDaLowByteData)},
      {"Output_DA_High_Byte_Data", n(p.outputDaHighByteData)},
      {"Number_Of_ADChannels", n(p.numberOfAdChannels)},
      {"Number_Of_DAChannels", n(p.numberOfDaChannels)},
      {"Max I/O Voltage", p.maxIoVoltage},
      {"AD/DA Voltage accuracy", p.adDaVoltageAccuracy},
  }};
}

void CardModel::LoadCardProfile() {
  loadedType_ = cardType;
  if (const CardProfile* row = FindCardProfile(cardType)) {
    profile = *row;
    fullScale = profile.numbers.fullScale;
    highByteModulus = profile.numbers.highByteModulus;
  }
  onProfileLoaded();
}

void CardModel::FollowCardType() {
  if (loadedType_ != cardType) LoadCardProfile();
}

bool NextCardType(int& stepCounter, CardModel& card) {
  ++stepCounter;
  if (stepCounter >= 1 && stepCounter <= 4) {
    card.cardType = kCardTypes[stepCounter - 1];
    if (stepCounter == 4) stepCounter = 5;
    return true;
  }
  stepCounter = 0;
  return false;
}

}  // namespace acquisition
