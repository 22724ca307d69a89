// KvMfcLib100: variant and time conversions, walker, dialogs, digests, files and INI access.
