// Row kernels of the CPU filter path for AVX-512 machines, 32 or 64 pixels a
// step, for AVX2 machines, 16 or 32 pixels a step, and for every other
// x86-64 processor in SSE2, 8 or 16. Each gives exactly the bytes of the
// portable row code in sharpen_blur_cpu.cpp; callers use the AVX-512 ones
// only where avx512_rows() (and, for the sharpen and the blur,
// avx512_byte_lookup()) is true, the AVX2 ones where avx2_rows() is, and
// the SSE2 ones where sse2_rows() is.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace palettor::detail {

// 5 x 5 Gaussian weights, row-major; the kernels carry the same literals.
inline constexpr float kGaussWeights[25] = {0.0037f, 0.0147f, 0.0256f, 0.0147f, 0.0037f,  //
                                            0.0147f, 0.0586f, 0.0952f, 0.0586f, 0.0147f,  //
                                            0.0256f, 0.0952f, 0.1502f, 0.0952f, 0.0256f,  //
                                            0.0147f, 0.0586f, 0.0952f, 0.0586f, 0.0147f,  //
                                            0.0037f, 0.0147f, 0.0262f, 0.0147f, 0.0037f};

// Whether the AVX-512 kernels below run: the processor has AVX-512F and BW
// (and VBMI), and the AVX-512 path is in force (kernel_path.h).
bool avx512_rows();
bool avx512_byte_lookup();

// Whether the AVX-512 blur estimates its quotients in half precision (where
// the processor has AVX-512 FP16); tests turn it off to compare both ways.
bool blur_halves();
void allow_blur_halves(bool allow);

// Sobel magnitude of pixels 1 .. w - 2 of a row (w >= 34); returns the
// highest.
int sobel_row_avx512(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w, uint8_t* s);

// The horizontal pair sums of a row that the 5 x 5 Gaussian weighs alike, for
// x = 2 .. w - 3 (w >= 36): outer = p[x - 2] + p[x + 2], inner = p[x - 1] +
// p[x + 1], centre = p[x]; and the difference across, p[x + 1] - p[x - 1],
// which with inner and centre gives the Sobel of the rows next to it.
struct GaussSums {
    int16_t* outer;
    int16_t* inner;
    int16_t* centre;
    int16_t* across;
};
void gauss_sums_avx512(const uint8_t* row, int w, const GaussSums& out);

// Pixels 2 .. w - 3 of one Gaussian row from the sums of its five rows (and
// the rows themselves, for the few pixels the exact sum cannot settle), and
// of its Sobel row (as sobel_row_avx512) from the sums of the middle three;
// w >= 36. Returns the highest of those Sobel pixels. edged_only: the
// Gaussian only of the steps of 32 pixels with an edge (a Sobel above 0),
// elsewhere g is left as it was; the sharpen weighs no Gaussian where the
// Sobel is the picture's lowest, 0.
// *edged_steps (where not null): the steps with an edge.
int gauss_sobel_row_avx512(const GaussSums sums[5], const uint8_t* const rows[5], int w, uint8_t* g, uint8_t* s,
                           bool edged_only = false, int* edged_steps = nullptr);

// The Sobel row (as sobel_row_avx512) of pixels 2 .. w - 3 of rows[2], and
// their Gaussian (as gauss_sobel_row_avx512 with edged_only), read from the
// five rows themselves rather than from their sums; for rows where few
// steps have an edge. w >= 36. Returns the highest of those Sobel pixels,
// and the steps with an edge in *edged_steps.
int sobel_gauss_edged_row_avx512(const uint8_t* const rows[5], int w, uint8_t* s, uint8_t* g, int* edged_steps);

// The Gaussian of pixel x from its five rows, summed as the kernel sums it.
uint8_t gauss_pixel(const uint8_t* const rows[5], int x);

// The sharpen of pixels [0, count) of a span (see sharpen_span), 64 at a time;
// returns how many it did, the rest is the caller's. s_of_sobel maps a Sobel
// value to the scaled edge strength; 0 <= k <= 128.
size_t sharpen_span_avx512(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, size_t count,
                           const uint8_t s_of_sobel[256], int k, uint8_t* out);

// A row with the top bit of every byte flipped (as signed bytes, the value
// less 128), and the lowest and the highest byte of the row; w >= 64.
void bias_row_range_avx512(const uint8_t* row, int w, uint8_t* out, int* lowest, int* highest);

// lean / den rounded down for 64 pairs of words, as the AVX-512 blur takes
// the quotients of a step; 100 <= den <= 2,500 and |lean| <= 24 (den - 100).
void blur_quotients_avx512(const int16_t den[64], const int16_t lean[64], int16_t out[64]);

// The inner pixels 2 .. w - 3 of one row of the plain edge-preserving blur
// (stabilization off) from its five rows, biased; w >= 68. spread: at least
// the highest less the lowest byte of the five rows. Needs
// avx512_byte_lookup().
void blur_row_avx512(const uint8_t* const rows[5], int spread, int w, uint8_t* out);

// Whether the AVX2 kernels below may run: the processor has AVX2, and the
// AVX2 path or a wider one is in force. Callers take the AVX-512 kernels
// first where those run.
bool avx2_rows();

// As sobel_row_avx512, gauss_sums_avx512, gauss_sobel_row_avx512 and
// sobel_gauss_edged_row_avx512, 16 pixels a step; w >= 20.
int sobel_row_avx2(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w, uint8_t* s);
void gauss_sums_avx2(const uint8_t* row, int w, const GaussSums& out);
int gauss_sobel_row_avx2(const GaussSums sums[5], const uint8_t* const rows[5], int w, uint8_t* g, uint8_t* s,
                         bool edged_only = false, int* edged_steps = nullptr);
int sobel_gauss_edged_row_avx2(const uint8_t* const rows[5], int w, uint8_t* s, uint8_t* g, int* edged_steps);

// As sharpen_span_avx512, 32 at a time, for Sobel values sobel_min ..
// sobel_max (sobel_max > sobel_min); 0 <= k <= 128.
size_t sharpen_span_avx2(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, size_t count, int sobel_min,
                         int sobel_max, int k, uint8_t* out);

// As bias_row_range_avx512, without the range.
void bias_row_avx2(const uint8_t* row, int w, uint8_t* out);

// As blur_quotients_avx512, as the AVX2 blur takes the quotients of two
// steps of 32.
void blur_quotients_avx2(const int16_t den[64], const int16_t lean[64], int16_t out[64]);

// As blur_row_avx512; w >= 36. highest, lowest, sums: w bytes each, of
// scratch.
void blur_row_avx2(const uint8_t* const rows[5], int w, uint8_t* highest, uint8_t* lowest, uint8_t* sums,
                   uint8_t* out);

// Whether the SSE2 kernels below run: on x86-64, where every processor has
// SSE2, for the plain path (callers take the wider kernels first). Tests
// turn them off to compare them with the portable row code.
bool sse2_rows();
void allow_sse2_rows(bool allow);

#if defined(__x86_64__)
// As the AVX2 kernels of the same names, 8 pixels a step (w >= 12), and 16
// for the sharpen.
int sobel_row_sse2(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w, uint8_t* s);
void gauss_sums_sse2(const uint8_t* row, int w, const GaussSums& out);
int gauss_sobel_row_sse2(const GaussSums sums[5], const uint8_t* const rows[5], int w, uint8_t* g, uint8_t* s,
                         bool edged_only = false, int* edged_steps = nullptr);
int sobel_gauss_edged_row_sse2(const uint8_t* const rows[5], int w, uint8_t* s, uint8_t* g, int* edged_steps);
// The pixels 2 .. w - 3 of one row of the plain blur (stabilization off)
// from its five rows, 16 a step; w >= 20. highest, lowest, sums: w bytes
// each, of scratch.
void blur_row_sse2(const uint8_t* const rows[5], int w, uint8_t* highest, uint8_t* lowest, uint8_t* sums,
                   uint8_t* out);
size_t sharpen_span_sse2(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, size_t count, int sobel_min,
                         int sobel_max, int k, uint8_t* out);
#endif

}  // namespace palettor::detail
