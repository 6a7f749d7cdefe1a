/*
 * Sorts the ISC codes of a Firebird status vector into one error kind and builds the exception
 * that carries them. The two steps are separate: the constructor stores whatever kind it is given
 * and does not check it against the codes, so a caller that wants them to agree passes the result
 * of kindFor.
 */
#include "platform/db/DbError.h"

#include <ibase.h>

// The base class gets a std::string copy for what(), while the QString is kept for message().
DbError::DbError(Kind kind, const QString& message, QVector<long> iscCodes, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_codes(std::move(iscCodes))
    , m_sqlCode(sqlCode)
{
}

// The order of the tests decides, not the order of the codes: {isc_no_dup, isc_net_read_err} fails
// no earlier test than the first and gives ConnectionLost, not KeyViolation.
DbError::Kind DbError::kindFor(const QVector<long>& codes)
{
    const auto any = [&codes](std::initializer_list<long> list) {
        for (long c : list)
            if (codes.contains(c))
                return true;
        return false;
    };
    // The most specific codes first: a lost connection hides whatever else the vector says.
    if (any({isc_network_error, isc_net_read_err, isc_net_write_err, isc_att_shutdown, isc_shutdown,
             isc_lost_db_connection, isc_conn_lost, isc_net_server_shutdown, isc_bad_db_handle}))
        return Kind::ConnectionLost;
    if (any({isc_login, isc_io_error, isc_io_open_err, isc_unavailable, isc_bad_db_format, isc_connect_reject,
             isc_net_connect_err, isc_net_lookup_err, isc_psw_attach, isc_wrong_ods}))
        return Kind::ConnectFailed;
    if (any({isc_unique_key_violation, isc_no_dup}))
        return Kind::KeyViolation;
    if (any({isc_foreign_key}))
        return Kind::ForeignKey;
    if (any({isc_not_valid, isc_not_valid_for}))
        return Kind::RequiredField;
    // One match is enough, so isc_deadlock with or without isc_update_conflict gives the same
    // kind.
    if (any({isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout, isc_record_lock}))
        return Kind::LockConflict;
    if (any({isc_no_cur_rec}))
        return Kind::RecordDeleted;
    if (any({isc_arith_except, isc_string_truncation, isc_numeric_out_of_range, isc_convert_error,
             isc_exception_integer_overflow, isc_exception_float_overflow, isc_exception_integer_divide_by_zero,
             isc_exception_float_divide_by_zero, isc_transliteration_failed, isc_malformed_string,
             isc_trunc_limits}))
        return Kind::Range;
    if (any({isc_dsql_field_err, isc_dsql_relation_err, isc_dsql_procedure_err, isc_fldnotdef, isc_relnotdef,
             isc_prcnotdef, isc_funnotdef, isc_dsql_function_err, isc_dsql_table_not_found,
             isc_dsql_view_not_found, isc_dsql_domain_not_found, isc_dsql_cursor_not_found}))
        return Kind::UnknownObject;
    // Tested after the unknown-object codes, so a vector with both isc_dsql_field_err and
    // isc_dsql_command_err gives UnknownObject.
    if (any({isc_dsql_token_unk_err, isc_command_end_err, isc_command_end_err2, isc_token_err,
             isc_dsql_command_err}))
        return Kind::Syntax;
    // Reached by an empty vector too, since no list can match it.
    return Kind::Generic;
}
