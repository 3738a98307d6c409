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

// Ports in decimal (0x170 = 368, 0x278 = 632). The voltage texts are filled on load. The 8-bit
// card has its DA pair at base + 4 and base + 5 like the Super cards; its base port is the
// input multiplexer.
const CardTypeRow kCardTypeRows[] = {
    // code, title, first and second base address;
    // base init bits clear lowData highData lowConv highConv counts daLow daHigh AD DA
    {{kCardTypes[0], "Super 8 Bit.", "&H170", " "},
     {368, 368, 8, 368, 369, 368, 369, 368, 0, 0, 372, 373, 64, 2, {}, {}}},
    {{kCardTypes[1], "12 Bit.", "&H278", "&H2F8"},
     {632, 632, 12, 635, 633, 634, 636, 637, 5, 9, 638, 639, 16, 1, {}, {}}},
    {{kCardTypes[2], "Super 12 Bit.", "&H170", "&H160"},
     {368, 368, 12, 369, 370, 371, 378, 380, 8, 6, 372, 373, 16, 2, {}, {}}},
    {{kCardTypes[3], "Super 14 Bit.", "&H170", "&H160"},
     {368, 368, 14, 369, 370, 371, 380, 376, 8, 8, 372, 373, 16, 2, {}, {}}},
};

std::string Key(const std::string& cardType) { return cardType.substr(0, 4); }

}  // namespace

const CardProfile* FindCardProfile(const std::string& cardType) {
  for (const CardTypeRow& row : kCardTypeRows)
    if (Key(cardType) == row.titles.code) return &row.profile;
  return nullptr;
}

const CardTitles* FindCardTitles(const std::string& cardType) {
  for (const CardTypeRow& row : kCardTypeRows)
    if (Key(cardType) == row.titles.code) return &row.titles;
  return nullptr;
}

int CountsOfVolts(double volts, int resolution) {
  if (resolution <= 0 || !(volts > 0)) return 0;
  const double fullScale = std::ldexp(1.0, resolution);
  const double counts = std::round(volts * fullScale / 10.0);
  return counts >= fullScale ? static_cast<int>(fullScale) - 1 : static_cast<int>(counts);
}

double TopOutputVolts(int resolution) { return 10.0 - 10.0 / std::ldexp(1.0, resolution); }

std::string MaxIoVoltageText(int resolution) {
  return core::ValueText(TopOutputVolts(resolution), 9);
}

std::string VoltageAccuracyText(int resolution) {
  return core::ValueText(10.0 / std::ldexp(1.0, resolution), 9);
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
    profile.maxIoVoltage = MaxIoVoltageText(profile.resolution);
    profile.adDaVoltageAccuracy = VoltageAccuracyText(profile.resolution);
    fullScale = 1 << profile.resolution;
    highByteModulus = 1 << (profile.resolution - 8);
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
