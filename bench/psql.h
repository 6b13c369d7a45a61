#pragma once
// psql on a statement against the server that scripts/pg-server's variables
// (KADREL_PG_HOST, _PORT, _USER, _DATABASE, PGPASSWORD from _PASSWORD) name:
// its rows formatted unaligned and thrown away. The milliseconds it took.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

inline double PsqlLendo(const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("KADREL_PG_PASSWORD"));
    p.setProcessEnvironment(ambiente);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-q"),
                                     QStringLiteral("-h"), qEnvironmentVariable("KADREL_PG_HOST"), QStringLiteral("-p"),
                                     qEnvironmentVariable("KADREL_PG_PORT"), QStringLiteral("-U"),
                                     qEnvironmentVariable("KADREL_PG_USER"), QStringLiteral("-d"),
                                     qEnvironmentVariable("KADREL_PG_DATABASE"), QStringLiteral("-c"), sql});
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}
