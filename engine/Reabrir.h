#pragma once
// How the engine's look-ups ask their data sets: closed, bound and opened again.
#include "data/PClientDataSet.h"

// Closed, `ligar` binds the parameters, opened again; true when it found a row.
// With `catalogo` (during a walk over the contracts) a catalogue look-up already
// made in the walk is answered from memory; the data set keeps its own server.
template <class Ligar>
bool Reabrir(PClientDataSet& consulta, Ligar ligar, PRowSource* catalogo = nullptr) {
    consulta.Close();
    ligar(consulta.Params());
    struct Devolver {
        PClientDataSet& ds;
        PRowSource* servidor;
        ~Devolver() { ds.SetRemoteServer(servidor); }
    } devolver{consulta, consulta.RemoteServer()};
    if (catalogo)
        consulta.SetRemoteServer(catalogo);
    consulta.Open();
    return !consulta.IsEmpty();
}
