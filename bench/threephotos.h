#pragma once

#include "support/photosonbed.h"

namespace vellumo::bench {

/// An A4 page at 300 dpi (2480 × 3508) holding three turned photos on a noisy near-white bed.
inline QImage threePhotosPage() {
    return test::photosOnBed(test::bed(2480, 3508, 245, 6),
                             {{{700, 800}, {1200, 850}, 6.5},
                              {{1800, 1000}, {600, 900}, -11, QColor(40, 140, 70)},
                              {{1250, 2500}, {1500, 1000}, 23, QColor(150, 60, 40)}});
}

} // namespace vellumo::bench
