// VokPublic's band service: threads that a host lends for work that splits
// into independent bands (the wave map's columns; rows of scaling, mixing
// and the hosts' frames). The module creates no threads and takes no locks
// of its own; it hands its bands to this service, and the host decides how
// many threads it lends. A host that lends none
// gets every band run on the calling thread, in order.
#pragma once

// One band of a piece of work: band is in [0, bands).
typedef void (*VOKBANDPROC)(void* context, int band);

// Runs proc(context, band) once for every band in [0, bands) and returns
// when all have run. The calling thread takes bands too; the lent threads
// (started on first use) take the others. Bands run on the calling thread
// alone when no threads are lent, when another call is using them, or when
// called from inside a band.
void VokPublicRunBands(int bands, VOKBANDPROC proc, void* context);
// How many threads run bands at once, the calling one included (1 when the
// host lends none).
int VokPublicBandThreads();

// For hosts. Lends threads so that n run bands at once (the calling thread
// being one of them; n of 1 or less lends none). The threads start when
// bands first come; lending another number, or 0, stops and joins the ones
// running, so a host lends 0 before it unloads the module. Must not be
// called while bands run.
void VokPublicLendThreads(int n);
// What our hosts lend: the VOK_THREADS variable when it is a number from 1
// on (1 lends none), else the processor's cores, at most 8.
int VokPublicDefaultThreads();
