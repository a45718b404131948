#include "databaseurl.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

namespace {

const char expectedForms[] =
        "expected sqlite:/absolute/path/file.db or postgresql://user:password@host:port/dbname";

} // namespace

QString DatabaseUrl::configured()
{
    // A host that names a database gets that one or an error, never the
    // default in its place.
    if (QCoreApplication::instance() && qApp->property("DatabaseUrl").isValid())
        return qApp->property("DatabaseUrl").toString();
    const QString fromEnvironment = qEnvironmentVariable("VARKOLIN_DATABASE_URL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QStringLiteral("sqlite:") + QDir(folder).absoluteFilePath(QStringLiteral("varkolin.db"));
}

DatabaseUrl DatabaseUrl::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return invalid(QStringLiteral("The database URL is empty: %1.").arg(QLatin1String(expectedForms)));
    if (trimmed.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return parseSqlite(trimmed);
    if (trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
            || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return parsePostgres(trimmed);
    return invalid(QStringLiteral("Unsupported database URL \"%1\": %2.")
                   .arg(trimmed.section(QLatin1Char(':'), 0, 0), QLatin1String(expectedForms)));
}

DatabaseUrl DatabaseUrl::invalid(const QString &message)
{
    DatabaseUrl url;
    url.m_error = message;
    return url;
}

DatabaseUrl DatabaseUrl::parseSqlite(const QString &text)
{
    QString path = text.mid(QStringLiteral("sqlite:").size());
    // "sqlite:///path" is the URL-shaped spelling of the same path.
    if (path.startsWith(QLatin1String("///")))
        path = path.mid(2);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.startsWith(QLatin1String("//")))
        return invalid(QStringLiteral("The SQLite database URL \"%1\" needs an absolute file path: %2.")
                       .arg(text, QLatin1String(expectedForms)));
    if (path.endsWith(QLatin1Char('/')))
        return invalid(QStringLiteral("The SQLite database URL \"%1\" names a folder, not a file.").arg(text));
    DatabaseUrl url;
    url.m_kind = Sqlite;
    url.m_path = QDir::cleanPath(path);
    url.m_display = QStringLiteral("sqlite:") + url.m_path;
    return url;
}

DatabaseUrl DatabaseUrl::parsePostgres(const QString &text)
{
    const QUrl parsed(text, QUrl::StrictMode);
    QUrl masked = parsed;
    if (!masked.password().isEmpty())
        masked.setPassword(QStringLiteral("***"));
    const QString shown = parsed.isValid() ? masked.toString() : QStringLiteral("postgresql://…");
    if (!parsed.isValid()) {
        // Qt's reason quotes the whole URL, password included.
        const QString reason = parsed.errorString().section(QLatin1String("; source was"), 0, 0);
        return invalid(QStringLiteral("The PostgreSQL database URL is malformed (%1): %2.")
                       .arg(reason, QLatin1String(expectedForms)));
    }
    if (parsed.host().isEmpty())
        return invalid(QStringLiteral("The PostgreSQL database URL \"%1\" names no server host.").arg(shown));
    const QString name = parsed.path(QUrl::FullyDecoded).mid(1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return invalid(QStringLiteral("The PostgreSQL database URL \"%1\" must name one database after the host, as in postgresql://user@host:5432/dbname.").arg(shown));
    if (parsed.port() == 0)
        return invalid(QStringLiteral("The PostgreSQL database URL \"%1\" has an invalid port.").arg(shown));
    DatabaseUrl url;
    url.m_kind = Postgres;
    url.m_host = parsed.host();
    url.m_port = parsed.port(5432);
    url.m_user = parsed.userName(QUrl::FullyDecoded);
    url.m_password = parsed.password(QUrl::FullyDecoded);
    url.m_databaseName = name;
    url.m_display = shown;
    return url;
}
