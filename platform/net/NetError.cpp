/*
 * Builds errors in the URL error domain. The one-argument make looks its text up in a fixed
 * Chinese table, whatever the device language; the other overload carries the caller's text.
 * Neither checks the code.
 */
#include "platform/net/NetError.h"

namespace platform {

namespace {
// The texts a phone set to Chinese shows for these codes.
const char* describe(int code) {
    switch (code) {
        case NetError::Cancelled:
            return "已取消";
        case NetError::BadURL:
            return "URL 错误";
        case NetError::TimedOut:
            return "请求超时。";
        case NetError::UnsupportedURL:
            return "不支持的 URL";
        case NetError::CannotFindHost:
            return "未能找到使用指定主机名的服务器。";
        case NetError::CannotConnectToHost:
            return "未能连接到服务器。";
        case NetError::NetworkConnectionLost:
            return "网络连接已中断。";
        case NetError::HTTPTooManyRedirects:
            return "重定向过多";
        case NetError::NotConnectedToInternet:
            return "似乎已断开与互联网的连接。";
        case NetError::BadServerResponse:
            return "服务器响应错误";
        case NetError::CannotDecodeContentData:
            return "无法解码原始数据";
        // This code and -1103 have no enumerator in NetError::Code, so they are matched by number.
        case -1017:  // the response cannot be parsed
            return "无法解析响应";
        case -1103:  // the response is longer than allowed
            return "资源超过最大大小";
        case NetError::SecureConnectionFailed:
            return "发生了 SSL 错误，无法建立与该服务器的安全连接。";
        case NetError::CannotCreateFile:
            return "无法创建文件";
        case NetError::CannotWriteToFile:
            return "无法写入文件";
        case NetError::CannotMoveFile:
            return "无法移动文件";
        // Unknown (-1) has no case of its own and lands here with any unlisted code, even 0, so
        // the result is never null.
        default:
            return "未知错误";
    }
}
}  // namespace

NetError NetError::make(int code) {
    return NetError{code, kURLDomain, describe(code)};
}

// The description is kept as given, even when empty; it does not fall back to the table.
NetError NetError::make(int code, std::string description) {
    return NetError{code, kURLDomain, std::move(description)};
}

}  // namespace platform
