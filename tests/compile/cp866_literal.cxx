// Compiled by the build's tests twice: with CP866_LITERAL_VALID it must compile, without it it
// must not, since the euro sign has no code page 866 code.
#include "base/cp866.h"

using namespace base;

#ifdef CP866_LITERAL_VALID
constexpr Text kText = "Поиск ╔═╗"_cp866;
#else
constexpr Text kText = "Цена 5 €"_cp866;
#endif

int main() {
  return static_cast<int>(kText.size());
}
