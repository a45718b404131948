#include "databaseurl.h"
#include "driverinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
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
    if (QCoreApplication::instance() && qApp->property(databaseUrlProperty).isValid())
        return qApp->property(databaseUrlProperty).toString();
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
        return invalid(QString(), QStringLiteral("The database URL is empty: %1.").arg(QLatin1String(expectedForms)));
    if (trimmed.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return parseSqlite(trimmed);
    if (trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
            || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return parsePostgres(trimmed);
    return invalid(masked(trimmed), QStringLiteral("Unsupported database URL \"%1\": %2.")
                   .arg(trimmed.section(QLatin1Char(':'), 0, 0), QLatin1String(expectedForms)));
}

DatabaseUrl DatabaseUrl::invalid(const QString &shown, const QString &message)
{
    DatabaseUrl url;
    url.m_error = message;
    url.m_display = shown;
    return url;
}

// A text that is no URL may still hold a password, and which part is the
// password cannot be known: everything after the first ":" past the scheme is
// hidden up to the last "@", or, without "@", to the end unless a port number
// follows the ":".
QString DatabaseUrl::masked(const QString &text)
{
    const int schemeEnd = text.indexOf(QLatin1String("://"));
    const int from = schemeEnd >= 0 ? schemeEnd + 3 : text.indexOf(QLatin1Char(':')) + 1;
    const int colon = text.indexOf(QLatin1Char(':'), from);
    if (colon < 0)
        return text;
    const QLatin1String hidden("***");
    const int at = text.lastIndexOf(QLatin1Char('@'));
    if (at > colon)
        return text.left(colon + 1) + hidden + text.mid(at);
    static const QRegularExpression port(QStringLiteral("^\\d*([/?#]|$)"));
    if (at < 0 && !port.match(text.mid(colon + 1)).hasMatch())
        return text.left(colon + 1) + hidden;
    return text;
}

DatabaseUrl DatabaseUrl::parseSqlite(const QString &text)
{
    QString path = text.mid(QStringLiteral("sqlite:").size());
    // "sqlite:///path" is the URL-shaped spelling of the same path.
    if (path.startsWith(QLatin1String("///")))
        path = path.mid(2);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.startsWith(QLatin1String("//")))
        return invalid(masked(text), QStringLiteral("The SQLite database URL \"%1\" needs an absolute file path: %2.")
                       .arg(masked(text), QLatin1String(expectedForms)));
    if (path.endsWith(QLatin1Char('/')))
        return invalid(masked(text), QStringLiteral("The SQLite database URL \"%1\" names a folder, not a file.")
                       .arg(masked(text)));
    DatabaseUrl url;
    url.m_kind = Sqlite;
    url.m_path = QDir::cleanPath(path);
    url.m_display = QStringLiteral("sqlite:") + url.m_path;
    return url;
}

DatabaseUrl DatabaseUrl::parsePostgres(const QString &text)
{
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid()) {
        // Qt's reason quotes the whole URL, and a character of the password
        // in parentheses.
        const QString reason = parsed.errorString().section(QLatin1String("; source was"), 0, 0)
                .section(QLatin1String(" ("), 0, 0);
        return invalid(masked(text), QStringLiteral("The PostgreSQL database URL \"%1\" is malformed (%2): %3.")
                       .arg(masked(text), reason, QLatin1String(expectedForms)));
    }
    QUrl safe = parsed;
    if (!safe.password().isEmpty())
        safe.setPassword(QStringLiteral("***"));
    // The query is where other programs' URLs carry a password; it means
    // nothing to this driver.
    const QString shown = safe.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (parsed.host().isEmpty())
        return invalid(shown, QStringLiteral("The PostgreSQL database URL \"%1\" names no server host.").arg(shown));
    const QString name = parsed.path(QUrl::FullyDecoded).mid(1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return invalid(shown, QStringLiteral("The PostgreSQL database URL \"%1\" must name one database after the host, as in postgresql://user@host:5432/dbname.").arg(shown));
    if (parsed.port() == 0)
        return invalid(shown, QStringLiteral("The PostgreSQL database URL \"%1\" has an invalid port.").arg(shown));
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
