#pragma once
// A test database of each engine reached as the program reaches it: through an
// INI file in the temporary Windows directory and ConectaBanco.
#include "core/estado.h"
#include "core/fim_programa.h"
#include "support/sessao_teste.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kadrel::teste {

// The values of one database entry as the INI file holds them.
struct EntradaIni {
    QString nome, servidor, arquivo, usuario, senha, conexao, seguranca, ambiente;
};

class ConexaoIniMotores : public SessaoTeste {
protected:
    // The plain entry that reaches this test's database.
    EntradaIni entradaDoBanco();
    // Writes section "Banco de Dados" with the keys in order (Windows-1252,
    // CR LF); an empty value writes the key with nothing after "=".
    void escreveIni(const QList<QPair<QString, QString>>& chaves);
    void escreveEntrada(const EntradaIni& e);
    QString chaveIni(const QString& chave) const;
    // ConectaBanco on the shared connection.
    bool conecta();
    // A statement on the test database, through a connection of its own.
    void executaNoBanco(const QString& sql);

    EncerramentoSimulado fim;
};

} // namespace kadrel::teste
