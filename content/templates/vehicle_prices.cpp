#include "content/templates/vehicle_prices.h"

namespace content {

const std::vector<VehiclePrice>& vehiclePrices() {
  constexpr std::int32_t C = 0, AI = 1;
  // Coin prices climb with the number, so the grid reads from cheap to dear, and the
  // vehicles the missions ask for (1, 2, 8, 12, 14, 20) cost no more than the reward paid
  // just before their level. AI-coin vehicles sit between them for the currency that levels
  // and shards pay, one for about every reward in it. The showiest looks (the crown, the
  // electric zigzag, the ruby stars, the sky smile, the sailor) cost most: what a player who
  // has bought the rest still saves for at the end of the missions. Four digits at most, as
  // the card's price label holds no more.
  static const std::vector<VehiclePrice> prices{
      {0, C},    {250, C},  {500, C},  {60, AI},   {800, C},  {1000, C}, {1000, C},  {120, AI}, {1000, C},
      {1000, C}, {200, AI}, {1100, C}, {1100, C},  {1200, AI}, {1200, C}, {1200, C}, {100, AI},  {1300, C},
      {1400, C}, {120, AI}, {1500, C}, {1600, C},  {140, AI}, {1700, C}, {150, AI}, {160, AI}, {2000, C},
      {220, AI}, {0, C, true}, {180, AI}, {240, AI}, {9900, C}, {1000, AI}, {9500, C}, {200, AI},
      {9000, C},
  };
  return prices;
}

}  // namespace content
