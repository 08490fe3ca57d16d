// The estimation model: mean molecular weight of a petroleum oil from two
// kinematic viscosities, and first-order propagation of their errors.
// Pure functions on doubles; no state, no I/O. The only effect beyond a
// result is a logarithm fault report, handed to deliver_fault_report().
#pragma once

namespace model {

// H value of a kinematic viscosity u (cSt): 870·log10(log10(u + 0.6)) + 154.
double H(double u);

// The factor S of a VSF value x, the cubic of the estimate.
double S(double x);

// Mean molecular weight (g/mol) from S and H100, in that order.
double MW(double s, double h);

// Error of H for a viscosity u and its error v: |dH/du · v|.
double eH(double u, double v);

// Error of S for a VSF value x and its error v: |dS/dx · v|.
double eS(double x, double v);

// Error of MW: |(H100 + 60) · error of S| + |S · error of H100|.
double eMW(double h, double es, double s, double eh);

// Base-10 logarithm that reports "log10: <KIND> error\n" for a zero,
// negative or infinite argument and then returns the kind's substitute.
double log10(double x);

// Delivers one fault report text (final line break included). The model
// declares it; every program that links the model defines it for its channel.
void deliver_fault_report(const char* text);

}  // namespace model
