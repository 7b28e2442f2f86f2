#pragma once

// Which promotion list an entry belongs to.
enum class PromotionType { Common = 0, Highly = 1 };
