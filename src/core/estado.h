#pragma once
#include "platform/ado.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>

namespace kadrel {

// The program's version numbers (major, minor, revision).
struct VersaoNumeros {
    int maior = 0;
    int menor = 0;
    int revisao = 0;
};

// Process-wide state of the database-access and system-services layer. One
// copy, reached through EstadoDoCore(); tests start from a fresh one with
// ReiniciaEstadoCore().
struct EstadoCore {
    // Full path of the INI file in use, and the alternative INI file name
    // taken from the command line.
    QString ArquivoIni;
    QString IniAlternativo;

    // The database entry in use (taken from the INI file once per process,
    // held plain) and what the connection built from it.
    QString TipoBanco;
    QString ServidorBanco;
    QString NomeBanco;
    QString AmbienteBanco;
    QString UsuarioBanco;
    QString SenhaBanco;
    int16_t ConexaoOdbc = 0;
    int16_t AutenticaWindows = 0;
    int32_t IndiceBanco = -1;
    QString StringConexao;
    QString DelimitadorData;
    QString DelimitadorHora;
    QString FormatoDataSql;

    // The one database connection of the process. The main window creates it;
    // the fiscal export form puts a new one in its place.
    std::shared_ptr<ado::Conexao> ConexaoBanco = std::make_shared<ado::Conexao>();

    // The shared SQL parts, the name/value arrays of inserts and updates, the
    // shared result sets and the last statement built.
    QString CamposPesquisa;
    QString TabelaPesquisa;
    QString CondicaoPesquisa;
    QString OrdemPesquisa;
    QVariantList CamposGravacao;
    QVariantList ValoresGravacao;
    ado::Recordset RecordsetGlobal;
    ado::Recordset RecordsetAuxiliar;
    QString UltimoSql;

    // The error dialog's last answer.
    QString RespostaErro;

    // The session: current company, branch and user (0 until the main window
    // has opened the connection, 1 afterwards) and the database structure
    // version. Set by the shell, read down here by the connection and the
    // data layer.
    int16_t EmpresaAtual = 0;
    int16_t FilialAtual = 0;
    int32_t UsuarioAtual = 0;
    QString VersaoBase;

    // The version the message-box titles show; the build's own unless a test
    // sets another.
    VersaoNumeros Versao = VersaoDoPrograma();

    static VersaoNumeros VersaoDoPrograma();
};

EstadoCore& EstadoDoCore();
void ReiniciaEstadoCore();

} // namespace kadrel
