// The C library's mathematics, as far as AGG and libpng reach. They use it once per shape or file, never per pixel.

namespace {

long double Atan2(long double y, long double x) {
  asm("fpatan" : "+t"(x) : "u"(y) : "st(1)");
  return x;
}

long double Log2(long double x) {
  asm("fyl2x" : "+t"(x) : "u"(1.0L) : "st(1)");
  return x;
}

long double Exp2(long double x) {
  long double whole = x;
  asm("frndint" : "+t"(whole));
  long double power = x - whole;
  asm("f2xm1" : "+t"(power));
  power += 1;
  asm("fscale" : "+t"(power) : "u"(whole));
  return power;
}

}  // namespace

extern "C" {

double sin(double x) {
  long double value = x;
  asm("fsin" : "+t"(value));
  return value;
}

double cos(double x) {
  long double value = x;
  asm("fcos" : "+t"(value));
  return value;
}

// The compiler would turn a call of each into a call of this very function.
void sincos(double x, double* sine, double* cosine) {
  long double top, below;
  asm("fsincos" : "=t"(top), "=u"(below) : "0"(static_cast<long double>(x)));
  *sine = below;
  *cosine = top;
}

double floor(double x) {
  long double nearest = x;
  asm("frndint" : "+t"(nearest));
  return nearest > x ? nearest - 1 : nearest;
}

double sqrt(double x) { return __builtin_sqrt(x); }

double atan2(double y, double x) { return Atan2(y, x); }

double acos(double x) { return Atan2(sqrt(1 - x * x), x); }

// For a base that is not negative.
double pow(double base, double exponent) { return base == 0 ? exponent == 0 : Exp2(exponent * Log2(base)); }
}
