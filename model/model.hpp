// The estimation model: mean molecular weight of a petroleum oil from two
// kinematic viscosities, and first-order propagation of their errors.
// Pure functions on doubles; no state, no I/O. The effects beyond a result
// are a logarithm fault report, handed to deliver_fault_report(), and the
// floating-point exceptions a step raises (fpu/environment.hpp), which end a
// run that traps them at that step.
#pragma once

namespace model {

// H value of a kinematic viscosity u (cSt): 870·log10(log10(u + 0.6)) + 154.
double H(double u);

// H with another logarithm of positive arguments behind the same argument
// tests, reports and substitutes: for checking what the model's choice of
// logarithm changes. The programs use H.
double H_with_logarithm(double u, double (*positive_log10)(double));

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

// The values of the estimate chain, under the dialogues' own names.
struct EstimateChain {
  double h1, h2;  // H100 and H210
  double f;       // VSF = h1 - h2
  double ss;      // S(f)
  double m;       // the molecular weight, MW(ss, h1)
};

// The estimate chain of both dialogues from the two viscosities, entered in
// single precision and widened: H of each, VSF, S and MW, in that order.
EstimateChain estimate_chain(double v11, double v22);

// The values of the chain with error analysis, under the dialogue's names.
struct ErrorChain {
  double h1, eh1, h2, eh2;  // H100, its error, H210, its error
  double f, ef;             // VSF = h1 - h2 and its error eh1 + eh2
  double ss, ess;           // S(f) and its error eS(f, ef)
  double m, em;             // the molecular weight and its error
};

// The chain with error analysis from the two viscosities and their errors:
// the calls in the dialogue's order, which is the order of the fault reports.
ErrorChain error_chain(double v11, double ev11, double v22, double ev22);

// Base-10 logarithm that reports "log10: <KIND> error\n" for a zero,
// negative or infinite argument and then returns the kind's substitute.
double log10(double x);

// Delivers one fault report text (final line break included). The model
// declares it; every program that links the model defines it for its channel.
void deliver_fault_report(const char* text);

}  // namespace model
