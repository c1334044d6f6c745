// The account-limit, leverage and access pop-ups of the user lists.
