#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace kadrel {

// A field definition that a caller hands the dynamic-report viewer: one per
// dimension or fact. Every definition list ends with one spare empty record.
struct CampoCubo {
    int32_t TpCampo = 0;          // 1 dimension, 2 date dimension, 3 fact with percent, 4 aggregated field, 5 calculated fact
    QString NmCampo;              // source column (kind 5: the calculated fact's name)
    QString DsCampo;              // name in the cube and text shown (kind 5: caption)
    int32_t TpAgregacao = 0;      // kind 4: 1 to 5
    QString Cor;                  // decimal text of a colour value; blank leaves it
    int16_t Negrito = 0;          // -1 bold
    int16_t Visivel = 0;          // facts: -1 shown; dimensions: chooses the placement
    QString Formula;              // kind 5
    QString Formato;              // kind 3
    int32_t OpcaoDimensao = 0;    // kind 1
    uint8_t QtdeCasasDecimais = 0;
    int16_t VisaoDimensao = 0;    // kinds 1 and 2: -1 switches the view of the dimension on
};

using ListaCampos = std::vector<CampoCubo>;

// Process-wide state of the dynamic reports.
struct EstadoDinamico {
    // The definitions handed from a caller to the viewer and from the viewer
    // to the formula editor; each taker copies and empties it.
    ListaCampos CamposCubo;
};

EstadoDinamico& estadoDinamico();
// Back to the start-up values (tests).
void reiniciaEstadoDinamico();

} // namespace kadrel
