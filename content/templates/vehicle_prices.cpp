#include "content/templates/vehicle_prices.h"

namespace content {

const std::vector<VehiclePrice>& vehiclePrices() {
  constexpr std::int32_t C = 0, AI = 1;
  // Coin prices climb with the number, so the grid reads from cheap to dear, and the
  // vehicles the missions ask for (1, 2, 4, 6, 12, 14, 20) come due about when their levels
  // do. AI-coin vehicles sit between them for the currency that levels and shards pay; the
  // showiest looks (the crown, the electric zigzag, the ruby stars) cost most.
  static const std::vector<VehiclePrice> prices{
      {0, C},    {250, C},  {500, C},  {60, AI},   {800, C},  {1000, C}, {1200, C},  {120, AI}, {1400, C},
      {1600, C}, {200, AI}, {1800, C}, {2000, C},  {1200, AI}, {2400, C}, {2600, C}, {300, AI},  {2800, C},
      {3000, C}, {400, AI}, {3200, C}, {3500, C},  {500, AI},  {3800, C}, {4000, C}, {600, AI},  {4400, C},
      {4800, C}, {0, C, true}, {750, AI}, {5200, C}, {8000, C}, {1000, AI}, {6000, C}, {850, AI},
      {5500, C},
  };
  return prices;
}

}  // namespace content
