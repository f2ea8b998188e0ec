// Special entries of the intranuclear cascade: a particle decaying inside
// a nucleus (encoded codes above 312,499,999) and the events of an outside
// neutrino source (encoded neutrino code x 10,000 + channel selector).
#pragma once

namespace zqora {

// Decodes the decay-in-nucleus code ijij, sets the start configuration and
// the target, and returns in ij the generator index that starts the cascade.
// For a compound imat returns the material of its last constituent.
void ncdcyi(int& ij, int ijij, int& imat);
// Restores the particle-table entries ncdcyi changed.
void ncdcyr();
// The next event of the outside neutrino source for the encoded code ijij:
// sets the target, returns ij and eke, and sets or clears lnupau.
void nuscti(int& ij, int ijij, double& eke, int mmmat, bool& lnupau);
// Test use: forgets the run-long state of nuscti and closes the nu-tape.
void nuscti_reset();
// Outside events refused by the event storer so far in the run.
long nuscti_rejected();

// --- Outside neutrino events -----------------------------------------------
// Buffers are counted from their first element: kbuf[is - 1] holds entry is
// (1..nbufp), mult[j] the cumulative entry count of events 1..j (0..mxevtp).

// Stores event jcoll of the buffer in NDNICM, balanced for the neutrino on
// the struck nucleon at rest (neutrino energy enefix along +z when above
// 5e-16). With nbuff == nbufp the buffer holds file record jrec of the
// nu-tape, and the following records are read as the event runs on.
// lrsmpl: the event cannot be stored; another must be picked.
void tpevst(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, const int* mult, int nbuff, int nbufp,
            int mxevtp, int& jrec, int jcoll, int jrffst, int ijpapr, double enefix, bool& lrsmpl);
// Takes over a new batch of PRECMM into the buffer and table (icoll
// accepted events; a discarded slot has an empty entry) and chooses the
// slot jcoll, preferring unused events. jcoll is left as it is when the
// batch has no accepted event.
void extgni(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, int* mult, int nbufp, int mxevtp, int& icoll,
            int& jcoll);

// The nu-tape file on unit 20: reads data record jrec into the four buffer
// arrays of 1500 entries (a short or unreadable record stops the run).
void nutape_read_record(int jrec, int* kbuf, float* pxbuf, float* pybuf, float* pzbuf);
// The data record the buffer holds (0: none), and the records read so far.
int nutape_record_held();
long nutape_records_read();

}  // namespace zqora
