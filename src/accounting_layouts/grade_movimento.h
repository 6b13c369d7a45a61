#pragma once
// The frame that the pipe, MM and FORTES writers share: the file, the walk over
// the movement rows of the grid with the exported lists, the zero-account
// check, the progress bar, and the lock and end message.
#include "accounting_layouts/escrita_layout.h"
#include "accounting_layouts/layouts_grade.h"

namespace kadrel::layout {

// One movement row of the grid.
struct LinhaGrade {
    const LinhasLayout& linhas;
    int linha;
    // A column the grid lacks (a grid not filled by the search) reads empty.
    QString operator[](int coluna) const { return linhas.Celula(linha, coluna); }
    int16_t Filial() const;
};

class EscritorGrade {
public:
    virtual ~EscritorGrade() = default;
    virtual void Cabecalho(ArquivoLayout&) {}
    // The row's history and value as the layout prepares them (the warning shows them).
    virtual void Prepara(const LinhaGrade& linha, QString& historico, QString& valor) = 0;
    virtual void Registros(const LinhaGrade& linha, const QString& historico, const QString& valor,
                           ArquivoLayout& arquivo) = 0;
    virtual void Rodape(ArquivoLayout&) {}
    // The record lacks its account (the zero-account warning).
    virtual bool SemConta(const LinhaGrade& linha) const { return linha[coluna::Conta].isEmpty(); }
    // The row's date goes to the exported-date list.
    virtual bool ExportaData() const { return true; }
    // Pipe and FORTES: the inconsistencies turn the end message and the branches are locked.
    virtual bool Bloqueia() const { return true; }
};

ResultadoLayout EscreveGrade(const EntradaLayout& entrada, EscritorGrade& escritor);

} // namespace kadrel::layout
